#pragma once
// Solid 3-D glyphs from a font's outlines: the face the system found is
// loaded, and each character code becomes one OpenGL display list plus a
// metrics record. Units: the em square is 1.0 in x and y; a glyph's front
// face lies at z = 0 facing +z, its back face at z = -extrusion facing -z,
// with side walls along every contour; front faces are counter-clockwise.
// Each list ends by moving the origin by the glyph's cell increment.

#include "gl/gl_calls.h"

#include <memory>

#include "platform/glyphs/font_lookup.h"

namespace platform {

struct GlyphPoint {
  float x;
  float y;
};

// One glyph's measures in em units.
struct GlyphMetrics {
  float gmfBlackBoxX;            // width of the smallest box around the ink
  float gmfBlackBoxY;            // its height
  GlyphPoint gmfptGlyphOrigin;   // its upper-left corner, from the glyph origin
  float gmfCellIncX;             // origin move to the next glyph
  float gmfCellIncY;
};

enum class OutlineFormat { Lines, Polygons };

// Chordal deviation used when 0 is asked for, in em: half a pixel where an
// em spans a 480-line screen, so curves look smooth even when the demo's
// cameras come close; costs no more triangles than FTGL's fixed five steps
// per curve.
constexpr float kDefaultDeviationEm = 0.001f;

class GlyphMeshing;

// A loaded face, ready to build glyphs from.
class OutlineFace {
 public:
  // Nothing when the file cannot be loaded as a scalable outline face.
  static std::unique_ptr<OutlineFace> Open(const FontMatch& match);
  ~OutlineFace();
  OutlineFace(const OutlineFace&) = delete;
  OutlineFace& operator=(const OutlineFace&) = delete;

  // Builds lists listBase .. listBase + count - 1 for the Windows-1252 codes
  // first .. first + count - 1 and fills metrics[0 .. count - 1]. A code the
  // face has no glyph for (or outside 0-255) gets an empty list and zero
  // metrics. deviation <= 0 means kDefaultDeviationEm. Needs a current GL
  // context; false when some glyph could not be built (its list is empty).
  bool BuildGlyphs(int first, int count, GLuint listBase, float deviation, float extrusion,
                   OutlineFormat format, GlyphMetrics* metrics) const;

 private:
  friend class GlyphMeshing;
  struct Impl;
  explicit OutlineFace(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// A face found, loaded and meshed on a thread of its own, ahead of the lists
// its glyphs go into. None of that needs an OpenGL context, so it can
// overlap the making of the window and its context; the lists are compiled
// later on the context's thread, each as soon as its glyph is meshed.
class GlyphMeshing {
 public:
  // Starts at once: FindFont(faceName, weight, italic), OutlineFace::Open,
  // then the glyphs as BuildGlyphs meshes them. Where no thread can be
  // started, all of it is done here, before returning.
  GlyphMeshing(const char* faceName, int weight, bool italic, int first, int count,
               float deviation, float extrusion, OutlineFormat format);
  ~GlyphMeshing();  // waits for the thread
  GlyphMeshing(const GlyphMeshing&) = delete;
  GlyphMeshing& operator=(const GlyphMeshing&) = delete;

  // Waits for the face; false when none was found or it could not be loaded.
  bool HasFace();

  // What BuildGlyphs does with its lists and metrics, taking each glyph as
  // soon as it is meshed. Needs a current GL context and a face; call once.
  bool CompileLists(GLuint listBase, GlyphMetrics* metrics);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
