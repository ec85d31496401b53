#include "demo/outline_font.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "platform/glyphs/font_lookup.h"
#include "platform/glyphs/glyph_outlines.h"
#include "platform/window/gl_context.h"

namespace {

// What OutlineFont::Prepare started, and the arguments it was started with.
struct PreparedFont {
  std::string faceName;
  bool named = false;
  bool bold = false;
  bool italic = false;
  bool polygons = false;
  float deviation = 0.0f;
  float extrusion = 0.0f;
  std::int32_t glyphCount = 0;
  std::int32_t firstGlyph = 0;
  std::unique_ptr<platform::GlyphMeshing> meshing;

  bool Matches(const char* name, bool b, bool i, bool p, float d, float e, std::int32_t count,
               std::int32_t first) const {
    return named == (name != nullptr) && (name == nullptr || faceName == name) && bold == b &&
           italic == i && polygons == p && deviation == d && extrusion == e &&
           glyphCount == count && firstGlyph == first;
  }
};

// Waits for an unclaimed preparation's thread when the program ends.
PreparedFont preparedFont;

std::unique_ptr<platform::GlyphMeshing> StartMeshing(const char* faceName, bool bold, bool italic,
                                                     bool polygons, float deviation,
                                                     float extrusion, std::int32_t glyphCount,
                                                     std::int32_t firstGlyph) {
  return std::make_unique<platform::GlyphMeshing>(
      faceName, bold ? platform::kFontWeightBold : platform::kFontWeightNormal, italic, firstGlyph,
      glyphCount, deviation, extrusion,
      polygons ? platform::OutlineFormat::Polygons : platform::OutlineFormat::Lines);
}

}  // namespace

void OutlineFont::Prepare(const char* faceName, bool bold, bool italic, bool polygons,
                          float deviation, float extrusion, std::int32_t glyphCount,
                          std::int32_t firstGlyph) {
  preparedFont.meshing.reset();
  preparedFont.named = faceName != nullptr;
  preparedFont.faceName = faceName != nullptr ? faceName : "";
  preparedFont.bold = bold;
  preparedFont.italic = italic;
  preparedFont.polygons = polygons;
  preparedFont.deviation = deviation;
  preparedFont.extrusion = extrusion;
  preparedFont.glyphCount = glyphCount;
  preparedFont.firstGlyph = firstGlyph;
  preparedFont.meshing =
      StartMeshing(faceName, bold, italic, polygons, deviation, extrusion, glyphCount, firstGlyph);
}

OutlineFont::OutlineFont(platform::Window* /*window*/, const char* faceName, bool bold, bool italic,
                         bool polygons, float deviation, float extrusion, std::int32_t glyphCount,
                         std::int32_t firstGlyph)
    : extrusion(extrusion),
      listOffset(0),
      listBase(0),
      firstGlyph(firstGlyph),
      glyphCount(glyphCount),
      metrics(nullptr) {
  // A preparation is this font's only when every argument agrees.
  std::unique_ptr<platform::GlyphMeshing> meshing;
  if (preparedFont.meshing != nullptr &&
      preparedFont.Matches(faceName, bold, italic, polygons, deviation, extrusion, glyphCount,
                           firstGlyph)) {
    meshing = std::move(preparedFont.meshing);
  }
  // The window only names the drawing surface; the glyphs go into whatever
  // context is current, which the caller made the window's. Without one
  // there is nowhere to put them: the font stays empty and draws nothing.
  if (!platform::HasCurrentGlContext()) return;
  if (meshing == nullptr) {
    meshing =
        StartMeshing(faceName, bold, italic, polygons, deviation, extrusion, glyphCount, firstGlyph);
  }
  if (!meshing->HasFace()) return;
  if (glyphCount <= 0) return;

  listBase = glGenLists(glyphCount);
  listOffset = static_cast<std::int32_t>(listBase) - firstGlyph;
  metrics = new GlyphMetrics[glyphCount]();
  // Without lists of our own, building would overwrite lists someone else
  // owns; the zeroed metrics then make every string an empty one.
  if (listBase == 0) return;
  meshing->CompileLists(listBase, metrics);
}

OutlineFont::~OutlineFont() {
  if (listBase != 0) glDeleteLists(listBase, glyphCount);
  delete[] metrics;
}

bool OutlineFont::HasGlyph(unsigned char code) const {
  const std::int64_t index = static_cast<std::int64_t>(code) - firstGlyph;
  return index >= 0 && index < glyphCount;
}

void OutlineFont::DrawCentered(const char* text) {
  glPushMatrix();
  const std::size_t n = text != nullptr ? std::strlen(text) : 0;
  if (metrics != nullptr && listBase != 0 && n > 0) {
    const float z = extrusion * 0.5f;
    float sumX = 0.0f;
    float sumY = 0.0f;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < n; ++i) {
      if (!HasGlyph(bytes[i])) continue;
      const GlyphMetrics& g = metrics[bytes[i] - firstGlyph];
      sumX -= g.gmfCellIncX;
      sumY -= g.gmfBlackBoxY;
    }
    glTranslated(sumX * 0.5, sumY / (2.0 * static_cast<double>(n)), z);

    glPushAttrib(GL_LIST_BIT);
    glListBase(listBase - static_cast<GLuint>(firstGlyph));
    // A byte outside the font would call a list that is not ours: draw the
    // runs of bytes between such bytes, which join up exactly as one call.
    std::size_t start = 0;
    while (start < n) {
      std::size_t end = start;
      while (end < n && HasGlyph(bytes[end])) ++end;
      if (end > start) glCallLists(static_cast<GLsizei>(end - start), GL_UNSIGNED_BYTE, bytes + start);
      start = end + 1;
    }
    glPopAttrib();
  }
  glPopMatrix();
  glFrontFace(GL_CCW);
}
