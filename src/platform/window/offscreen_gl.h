#pragma once
// An OpenGL context on a hidden window, for drawing without showing
// anything: tests, tools and offline rendering.

#include <memory>
#include <string>

namespace platform {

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
