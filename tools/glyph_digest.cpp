// Meshes every Windows-1252 glyph of a font file with the demo's own glyph
// code (outline flattening and the tessellated solid) and prints, per code,
// the number of recorded calls and a digest of them, then one digest of all.
// Built natively and with emscripten alike, so the browser build's FreeType
// and tessellator can be compared with the desktop's. With --calls, every
// normal (n) and vertex (v) follows its glyph's line, exact to the float.
//   glyph_digest FONT_FILE [--calls]
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/glyphs/glyph_mesh.h"
#include "platform/glyphs/glyph_outlines.h"
#include "platform/glyphs/outline_flattening.h"
#include "platform/glyphs/windows_1252.h"
#include "fnv1a.h"

namespace {

// The demo's text: extruded by a fifth of an em at the default deviation.
constexpr float kExtrusionEm = 0.2f;
std::uint64_t Digest(const platform::GlyphCalls& calls) {
  std::uint64_t hash = kFnvOffset;
  const auto mode = static_cast<std::uint32_t>(calls.mode);
  hash = Fnv1a(hash, &mode, sizeof mode);
  for (const auto& c : calls.calls) {
    const float xyz[3] = {c.x, c.y, c.z};
    const unsigned char normal = c.normal ? 1 : 0;
    hash = Fnv1a(hash, xyz, sizeof xyz);
    hash = Fnv1a(hash, &normal, 1);
  }
  return hash;
}

}  // namespace

int main(int argc, char** argv) {
  const bool listCalls = argc == 3 && std::strcmp(argv[2], "--calls") == 0;
  if (argc != 2 && !listCalls) {
    std::fprintf(stderr, "usage: %s FONT_FILE [--calls]\n", argv[0]);
    return 2;
  }
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
    std::fprintf(stderr, "FreeType cannot load %s\n", argv[1]);
    return 1;
  }
  std::printf("%s %s, %d units per em\n", face->family_name, face->style_name, face->units_per_EM);
  const double scale = 1.0 / face->units_per_EM;
  platform::GlyphMesher mesher;
  platform::GlyphCalls calls;
  std::uint64_t all = kFnvOffset;
  int meshed = 0;
  for (int code = 0; code < 256; ++code) {
    const FT_UInt index = FT_Get_Char_Index(face, platform::Windows1252ToUnicode(static_cast<std::uint8_t>(code)));
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
      continue;
    }
    const FT_Outline& outline = face->glyph->outline;
    const bool evenOdd = (outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
    calls.Clear();
    const bool solid = mesher.EmitSolid(platform::FlattenOutline(outline, scale, platform::kDefaultDeviationEm),
                                        evenOdd, kExtrusionEm, &calls);
    const std::uint64_t digest = Digest(calls);
    std::printf("code %3d glyph %5u %s %6zu calls %016llx\n", code, index, solid ? "solid" : "FAULT",
                calls.calls.size(), static_cast<unsigned long long>(digest));
    if (listCalls) {
      for (const auto& c : calls.calls) std::printf("%c %.9g %.9g %.9g\n", c.normal ? 'n' : 'v', c.x, c.y, c.z);
    }
    all = Fnv1a(all, &digest, sizeof digest);
    ++meshed;
  }
  std::printf("meshed %d glyphs, digest %016llx\n", meshed, static_cast<unsigned long long>(all));
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
