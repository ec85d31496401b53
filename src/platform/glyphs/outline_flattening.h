#pragma once
// Turning a glyph's curved outline into closed polygons whose edges stay
// within a chordal deviation of the curves.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <vector>

namespace platform {

struct ContourPoint {
  double x;
  double y;
  bool onCurve;  // inside a flattened curve: its side wall is shaded round
};

// Closed: the last point connects back to the first, which is not repeated.
using Contour = std::vector<ContourPoint>;

// Points of `outline` are multiplied by `scale` (font units to em); each
// curve is cut into the fewest equal parameter steps that keep it within
// `deviation` of its chords. Zero-length edges and contours with fewer than
// three points are dropped.
std::vector<Contour> FlattenOutline(const FT_Outline& outline, double scale, double deviation);

// Steps for one curve: the interpolation error bound M h^2 / 8, with M the
// largest second derivative, solved for the step count.
int QuadraticSteps(double x0, double y0, double x1, double y1, double x2, double y2,
                   double deviation);
int CubicSteps(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
               double y3, double deviation);

}  // namespace platform
