/*
 * Turns a FreeType outline into closed polylines in em units. FlattenOutline walks the outline
 * with FT_Outline_Decompose, whose callbacks share one Flattener: MoveTo opens a new contour, and
 * each callback stores its end point as the start of the next segment. Curves are sampled at
 * evenly spaced t, with a step count taken from a bound on the second derivative and the allowed
 * chord deviation. Interior curve samples are flagged onCurve, which the wall builder uses to
 * shade them smoothly. Afterwards each closing point that repeats the start is folded away, and
 * contours with fewer than three points are dropped.
 */
#include "platform/glyphs/outline_flattening.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// A runaway control point must not produce millions of edges.
constexpr int kMaxCurveSteps = 256;
// Points closer than this (em) are the same point to the tessellator.
constexpr double kSamePointEm = 1e-7;

// The chord error of a step of h in t is at most bound·h²/8, so steps = ceil(sqrt(bound / 8d));
// bound 0.8 with d 0.001 gives sqrt(100) = 10 steps.
int StepsFor(double secondDerivativeBound, double deviation) {
  const double steps = std::ceil(std::sqrt(secondDerivativeBound / (8.0 * deviation)));
  // Written as !(steps >= 1) so that a zero bound or a NaN gives one step.
  if (!(steps >= 1.0)) return 1;
  return static_cast<int>(std::min(steps, static_cast<double>(kMaxCurveSteps)));
}

struct Flattener {
  double scale;
  double deviation;
  std::vector<Contour> contours;
  double lastX = 0.0;
  double lastY = 0.0;

  // Both coordinates must lie within kSamePointEm of the last point for a point to be dropped.
  void Add(double x, double y, bool onCurve) {
    Contour& c = contours.back();
    if (!c.empty() && std::fabs(c.back().x - x) < kSamePointEm && std::fabs(c.back().y - y) < kSamePointEm)
      return;
    c.push_back({x, y, onCurve});
  }
};

Flattener& Of(void* user) { return *static_cast<Flattener*>(user); }

int MoveTo(const FT_Vector* to, void* user) {
  Flattener& f = Of(user);
  f.contours.emplace_back();
  f.lastX = to->x * f.scale;
  f.lastY = to->y * f.scale;
  f.Add(f.lastX, f.lastY, false);
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  Flattener& f = Of(user);
  f.lastX = to->x * f.scale;
  f.lastY = to->y * f.scale;
  f.Add(f.lastX, f.lastY, false);
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  Flattener& f = Of(user);
  const double x0 = f.lastX, y0 = f.lastY;
  const double x1 = control->x * f.scale, y1 = control->y * f.scale;
  const double x2 = to->x * f.scale, y2 = to->y * f.scale;
  const int steps = QuadraticSteps(x0, y0, x1, y1, x2, y2, f.deviation);
  // t starts at 1/steps because the start point is already in the contour; t = 1 lands exactly on
  // the end point.
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps, u = 1.0 - t;
    f.Add(u * u * x0 + 2 * u * t * x1 + t * t * x2, u * u * y0 + 2 * u * t * y1 + t * t * y2,
          i < steps);
  }
  // Set even when Add dropped the point, so the next segment starts from the exact end.
  f.lastX = x2;
  f.lastY = y2;
  return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  Flattener& f = Of(user);
  const double x0 = f.lastX, y0 = f.lastY;
  const double x1 = c1->x * f.scale, y1 = c1->y * f.scale;
  const double x2 = c2->x * f.scale, y2 = c2->y * f.scale;
  const double x3 = to->x * f.scale, y3 = to->y * f.scale;
  const int steps = CubicSteps(x0, y0, x1, y1, x2, y2, x3, y3, f.deviation);
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps, u = 1.0 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    f.Add(a * x0 + b * x1 + c * x2 + d * x3, a * y0 + b * y1 + c * y2 + d * y3, i < steps);
  }
  f.lastX = x3;
  f.lastY = y3;
  return 0;
}

}  // namespace

// P0 = (0,0), P1 = (0.1,0.2), P2 = (0.2,0) gives P0 − 2P1 + P2 = (0,−0.4), a bound of 0.8 and 10
// steps at 0.001.
int QuadraticSteps(double x0, double y0, double x1, double y1, double x2, double y2,
                   double deviation) {
  // B'' = 2 (P0 - 2 P1 + P2), constant along the curve.
  return StepsFor(2.0 * std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2), deviation);
}

int CubicSteps(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
               double y3, double deviation) {
  // B'' = 6 ((1 - t) (P0 - 2 P1 + P2) + t (P1 - 2 P2 + P3)): largest at an end.
  const double a = std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2);
  // B'' is linear in t, so its length is largest at t = 0 or t = 1, and the larger end bounds the
  // whole curve.
  const double b = std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3);
  return StepsFor(6.0 * std::max(a, b), deviation);
}

std::vector<Contour> FlattenOutline(const FT_Outline& outline, double scale, double deviation) {
  Flattener f{scale, deviation, {}};
  FT_Outline_Funcs funcs{};
  funcs.move_to = MoveTo;
  funcs.line_to = LineTo;
  funcs.conic_to = ConicTo;
  funcs.cubic_to = CubicTo;
  FT_Outline copy = outline;  // decompose takes a non-const outline but only reads it
  FT_Outline_Decompose(&copy, &funcs, &f);

  std::vector<Contour> kept;
  for (Contour& c : f.contours) {
    // A repeated closing point would form a zero-length edge; its flag is merged into the first
    // point before it is removed.
    while (c.size() > 1 && std::fabs(c.back().x - c.front().x) < kSamePointEm &&
           std::fabs(c.back().y - c.front().y) < kSamePointEm) {
      c.front().onCurve = c.front().onCurve || c.back().onCurve;
      c.pop_back();
    }
    // Fewer than three points cannot enclose an area, so such contours give neither faces nor
    // walls.
    if (c.size() >= 3) kept.push_back(std::move(c));
  }
  return kept;
}

}  // namespace platform
