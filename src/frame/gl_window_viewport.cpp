#include "gl/gl_calls.h"

#include "frame/gl_window.h"

namespace {

constexpr double kWideRatio = 1.7777777777777777;       // 16/9, as the nearest double
constexpr double kHalfWideRatio = 0.8888888888888888;   // 8/9
constexpr double kTallRatio = 0.5625;                   // 9/16
constexpr double kHalfTallRatio = 0.28125;              // 9/32
constexpr double kNearPlane = static_cast<double>(0.1f);  // the float 0.1, widened
constexpr double kFarPlane = 1000.0;

}  // namespace

void GlWindow::Resize(std::int32_t w, std::int32_t h) {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t vw = w;
  std::int32_t vh = h;
  if (!widescreen) {
    if (w < h) {
      vh = w;
      y = h / 2 - w / 2;
    }
  } else if (9 * w > 16 * h) {
    vw = static_cast<std::int32_t>(h * kWideRatio);
    x = w / 2 - static_cast<std::int32_t>(h * kHalfWideRatio);
  } else {
    vh = static_cast<std::int32_t>(w * kTallRatio);
    y = h / 2 - static_cast<std::int32_t>(w * kHalfTallRatio);
  }
  glViewport(x, y, vw, vh);
  // An empty viewport (a minimised window) has no aspect: keep the last
  // projection until a real size arrives.
  if (vw > 0 && vh > 0) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, static_cast<double>(vw) / vh, kNearPlane, kFarPlane);
  }
  glMatrixMode(GL_MODELVIEW);
}
