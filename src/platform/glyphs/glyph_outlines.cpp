#include "platform/glyphs/glyph_outlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/glyphs/glyph_mesh.h"
#include "platform/glyphs/outline_flattening.h"
#include "platform/glyphs/windows_1252.h"

namespace platform {
namespace {

constexpr int kLastSingleByteCode = 255;
constexpr double kFixed16 = 65536.0;  // FreeType's 16.16 matrices

bool IsIdentity(const double m[4]) {
  return m[0] == 1.0 && m[1] == 0.0 && m[2] == 0.0 && m[3] == 1.0;
}

}  // namespace

struct OutlineFace::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  double matrix[4] = {1.0, 0.0, 0.0, 1.0};

  ~Impl() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

OutlineFace::OutlineFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OutlineFace::~OutlineFace() = default;

std::unique_ptr<OutlineFace> OutlineFace::Open(const FontMatch& match) {
  auto impl = std::make_unique<Impl>();
  if (FT_Init_FreeType(&impl->library) != 0) {
    impl->library = nullptr;
    return nullptr;
  }
  if (FT_New_Face(impl->library, match.file.c_str(), match.faceIndex, &impl->face) != 0) {
    impl->face = nullptr;
    return nullptr;
  }
  if (!FT_IS_SCALABLE(impl->face) || impl->face->units_per_EM == 0) return nullptr;
  std::memcpy(impl->matrix, match.matrix, sizeof impl->matrix);
  return std::unique_ptr<OutlineFace>(new OutlineFace(std::move(impl)));
}

namespace {

// Everything about one glyph but its display list: worked out on the
// meshing thread, compiled into the list by the caller's.
struct PreparedGlyph {
  bool loaded = false;   // false: the list stays empty
  bool complete = true;  // false when the glyph could not be built
  GlyphMetrics metrics{};
  GlyphCalls calls;
};

}  // namespace

bool OutlineFace::BuildGlyphs(int first, int count, GLuint listBase, float deviation,
                              float extrusion, OutlineFormat format, GlyphMetrics* metrics) const {
  FT_Face face = impl_->face;
  const double perUnit = 1.0 / face->units_per_EM;
  const double chord = deviation > 0.0f ? deviation : kDefaultDeviationEm;
  const bool transformed = !IsIdentity(impl_->matrix);
  FT_Matrix shear;
  shear.xx = static_cast<FT_Fixed>(std::lround(impl_->matrix[0] * kFixed16));
  shear.xy = static_cast<FT_Fixed>(std::lround(impl_->matrix[1] * kFixed16));
  shear.yx = static_cast<FT_Fixed>(std::lround(impl_->matrix[2] * kFixed16));
  shear.yy = static_cast<FT_Fixed>(std::lround(impl_->matrix[3] * kFixed16));

  GlyphMesher mesher;
  // Only this touches the face and the tessellator.
  const auto prepare = [&](int k, PreparedGlyph& glyph) {
    GlyphMetrics& m = glyph.metrics;
    const long code = static_cast<long>(first) + k;
    FT_UInt index = 0;
    if (code >= 0 && code <= kLastSingleByteCode)
      index = FT_Get_Char_Index(face, Windows1252ToUnicode(static_cast<std::uint8_t>(code)));
    const bool loaded =
        index != 0 &&
        FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
    if (!loaded) {
      if (index != 0) glyph.complete = false;
      return;
    }
    glyph.loaded = true;

    FT_GlyphSlot slot = face->glyph;
    FT_Outline& outline = slot->outline;
    m.gmfCellIncX = static_cast<float>(slot->metrics.horiAdvance * perUnit);
    if (transformed) {
      // A synthetic slant: measure the slanted ink, as drawn.
      FT_Outline_Transform(&outline, &shear);
      FT_BBox box{};
      FT_Outline_Get_CBox(&outline, &box);
      if (outline.n_points > 0) {
        m.gmfBlackBoxX = static_cast<float>((box.xMax - box.xMin) * perUnit);
        m.gmfBlackBoxY = static_cast<float>((box.yMax - box.yMin) * perUnit);
        m.gmfptGlyphOrigin = {static_cast<float>(box.xMin * perUnit),
                              static_cast<float>(box.yMax * perUnit)};
      }
    } else {
      m.gmfBlackBoxX = static_cast<float>(slot->metrics.width * perUnit);
      m.gmfBlackBoxY = static_cast<float>(slot->metrics.height * perUnit);
      m.gmfptGlyphOrigin = {static_cast<float>(slot->metrics.horiBearingX * perUnit),
                            static_cast<float>(slot->metrics.horiBearingY * perUnit)};
    }

    const std::vector<Contour> contours = FlattenOutline(outline, perUnit, chord);
    if (format == OutlineFormat::Polygons) {
      const bool evenOdd = (outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
      if (!mesher.EmitSolid(contours, evenOdd, extrusion, &glyph.calls)) glyph.complete = false;
    } else {
      GlyphMesher::EmitLines(contours, extrusion, &glyph.calls);
    }
  };

  const auto compile = [&](int k, const PreparedGlyph& glyph) {
    const GlyphMetrics& m = glyph.metrics;
    metrics[k] = m;
    glNewList(listBase + static_cast<GLuint>(k), GL_COMPILE);
    if (glyph.loaded) {
      Replay(glyph.calls);
      glTranslatef(m.gmfCellIncX, m.gmfCellIncY, 0.0f);
    }
    glEndList();
  };

  // Meshing runs ahead on a thread of its own while this one compiles the
  // lists of the glyphs already meshed; where no thread can be started,
  // everything is meshed first.
  std::vector<PreparedGlyph> prepared(count > 0 ? static_cast<std::size_t>(count) : 0);
  std::mutex mutex;
  std::condition_variable progress;
  int meshed = 0;
  const auto meshAll = [&] {
    for (int k = 0; k < count; ++k) {
      prepare(k, prepared[static_cast<std::size_t>(k)]);
      {
        std::lock_guard<std::mutex> lock(mutex);
        meshed = k + 1;
      }
      progress.notify_one();
    }
  };
  std::thread meshing;
  try {
    meshing = std::thread(meshAll);
  } catch (const std::system_error&) {
    meshAll();
  }
  bool complete = true;
  for (int k = 0; k < count; ++k) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      progress.wait(lock, [&] { return meshed > k; });
    }
    PreparedGlyph& glyph = prepared[static_cast<std::size_t>(k)];
    compile(k, glyph);
    complete = complete && glyph.complete;
    glyph = PreparedGlyph{};  // its calls are in the list now
  }
  if (meshing.joinable()) meshing.join();
  return complete;
}

}  // namespace platform
