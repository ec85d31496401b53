#pragma once
// Drawing calls for one flattened glyph, meant to be compiled into its
// display list: tessellated front and back faces and the side walls.

#include <GL/gl.h>
#include <GL/glu.h>

#include <vector>

#include "platform/glyphs/outline_flattening.h"

namespace platform {

class GlyphMesher {
 public:
  GlyphMesher();
  ~GlyphMesher();
  GlyphMesher(const GlyphMesher&) = delete;
  GlyphMesher& operator=(const GlyphMesher&) = delete;

  // Issues the solid glyph: front face at z = 0 (normal +z), back face at
  // z = -extrusion (normal -z) and walls with outward normals, all
  // counter-clockwise seen from outside. evenOdd picks the fill rule.
  // False when the tessellator reported an error (the faces are then left out).
  bool EmitSolid(const std::vector<Contour>& contours, bool evenOdd, float extrusion);

  // Issues each contour as a closed line at z = 0 and, when extruded, again at
  // z = -extrusion.
  static void EmitLines(const std::vector<Contour>& contours, float extrusion);

 private:
  struct Vertex {
    GLdouble xyz[3];
  };
  GLUtesselator* tess_;
};

}  // namespace platform
