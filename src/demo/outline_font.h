#pragma once
// Extruded 3-D text: a font's glyphs built once into display lists, and
// byte strings drawn centred on the current origin.

#include "gl/gl_calls.h"

#include <cstdint>

#include "platform/glyphs/glyph_outlines.h"

namespace platform {
class Window;
}

using GlyphMetrics = platform::GlyphMetrics;

class OutlineFont {
 public:
  // Needs the window's OpenGL context current. Looks the face up by name
  // (weight 700 when bold, else 400) and builds glyphCount glyphs from code
  // firstGlyph: solid ones when polygons, else line outlines. When no face
  // is found or it cannot be loaded, the font ends up without lists and
  // without metrics, and draws nothing.
  OutlineFont(platform::Window* window, const char* faceName, bool bold, bool italic, bool polygons,
              float deviation, float extrusion, std::int32_t glyphCount, std::int32_t firstGlyph);
  ~OutlineFont();
  OutlineFont(const OutlineFont&) = delete;

  // Starts finding the face and meshing the glyphs of the font these
  // arguments make, on a thread of its own, so that the work overlaps
  // whatever comes before the font is built (the window and its context).
  // The next font constructed with the very same arguments takes what was
  // meshed; one built with others meshes its own. Window thread only.
  static void Prepare(const char* faceName, bool bold, bool italic, bool polygons, float deviation,
                      float extrusion, std::int32_t glyphCount, std::int32_t firstGlyph);

  OutlineFont& operator=(const OutlineFont&) = delete;

  // Draws a NUL-terminated Windows-1252 string centred on the origin in
  // width and depth, and vertically by its glyphs' mean ink height. Bytes
  // without a glyph in this font are left out. Leaves the modelview matrix
  // and the list base as they were, and the front face counter-clockwise.
  void DrawCentered(const char* text);

  float extrusion;
  std::int32_t listOffset;
  GLuint listBase;
  std::int32_t firstGlyph;
  std::int32_t glyphCount;
  GlyphMetrics* metrics;

 private:
  bool HasGlyph(unsigned char code) const;
};
