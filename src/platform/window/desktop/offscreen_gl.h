#pragma once
// An OpenGL context on a hidden window, for drawing without showing
// anything: tests, tools and offline rendering.

#include <memory>
#include <string>

namespace platform {

// Without an X display that opens (none named, one naming no server, or
// only a Wayland display), the windows made from here on draw through
// SDL's offscreen driver (EGL on Mesa, no server at all); with one, they
// are X windows as always. Call before the first window. True when a display or
// the offscreen driver is there to draw with.
bool DrawWithoutDisplayIfNone();

class OffscreenGl {
 public:
  // Creates a hidden width x height window with a double-buffered RGBA
  // context (24 depth bits) and makes it current. Check Ready().
  OffscreenGl(int width, int height);
  ~OffscreenGl();
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  bool Ready() const { return context_ != nullptr; }
  const std::string& Error() const { return error_; }
  void MakeCurrent();

 private:
  void* window_ = nullptr;
  void* context_ = nullptr;
  std::string error_;
};

}  // namespace platform
