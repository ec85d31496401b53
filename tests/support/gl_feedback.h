#pragma once
// What a drawing call sends down the pipeline, captured with OpenGL's
// feedback mode and mapped back to object coordinates.

#include <GL/gl.h>

#include <functional>
#include <vector>

namespace testsupport {

struct Vec3 {
  double x;
  double y;
  double z;
};

struct Feedback {
  std::vector<std::vector<Vec3>> polygons;  // each as drawn, in object units
  int lineSegments = 0;
  bool overflowed = false;
};

// Runs `draw` in feedback mode under an identity projection and a modelview
// of scale (scale, scale, 1), so anything within 1/scale of the origin in x
// and y and within 1 in z is captured unclipped, then maps the window
// coordinates back through that scale. Face culling is off while capturing.
Feedback CaptureFeedback(const std::function<void()>& draw, double scale);

// Signed area of a polygon's projection on the xy plane: positive when it
// winds counter-clockwise seen from +z.
double SignedAreaXY(const std::vector<Vec3>& polygon);

// Signed volume enclosed by the polygons: positive for a closed surface
// whose faces wind counter-clockwise seen from outside.
double EnclosedVolume(const std::vector<std::vector<Vec3>>& polygons);

}  // namespace testsupport
