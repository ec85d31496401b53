#pragma once
// Drawing calls for one flattened glyph, meant to be compiled into its
// display list: tessellated front and back faces and the side walls. The
// calls are recorded first, away from OpenGL, so that meshing can run on
// another thread while the lists of earlier glyphs are compiled.

#include "gl/gl_calls.h"

#include <vector>

#include "platform/glyphs/outline_flattening.h"

namespace platform {

// One glyph's primitive as the normals and vertices given to OpenGL, in
// order, as single-precision floats.
struct GlyphCalls {
  struct Call {
    GLfloat x, y, z;
    bool normal;  // glNormal3f, else glVertex3f
  };
  bool drawn = false;  // false: no primitive at all
  GLenum mode = GL_TRIANGLES;
  std::vector<Call> calls;

  void Begin(GLenum primitive) {
    drawn = true;
    mode = primitive;
  }
  void Normal(GLfloat x, GLfloat y, GLfloat z) { calls.push_back({x, y, z, true}); }
  void Vertex(GLfloat x, GLfloat y, GLfloat z) { calls.push_back({x, y, z, false}); }
  void Clear() {
    drawn = false;
    calls.clear();
  }
};

// Makes the recorded calls: glBegin, the normals and vertices, glEnd.
void Replay(const GlyphCalls& glyph);

class GlyphMesher {
 public:
  GlyphMesher();
  ~GlyphMesher();
  GlyphMesher(const GlyphMesher&) = delete;
  GlyphMesher& operator=(const GlyphMesher&) = delete;

  // Records the solid glyph into `out`: front face at z = 0 (normal +z),
  // back face at z = -extrusion (normal -z) and walls with outward normals,
  // all counter-clockwise seen from outside. evenOdd picks the fill rule.
  // False when the tessellator reported an error (the faces are then left out).
  bool EmitSolid(const std::vector<Contour>& contours, bool evenOdd, float extrusion,
                 GlyphCalls* out);

  // Records each contour as a closed line at z = 0 and, when extruded,
  // again at z = -extrusion.
  static void EmitLines(const std::vector<Contour>& contours, float extrusion, GlyphCalls* out);

 private:
  struct Vertex {
    GLdouble xyz[3];
  };
  GLUtesselator* tess_;
};

}  // namespace platform
