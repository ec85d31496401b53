#pragma once
// The picture a capture draws into: an offscreen framebuffer of exactly the
// capture's size, whatever the window's, read back as packed RGB rows,
// bottom row first (OpenGL's order).

#include <cstdint>
#include <vector>

namespace capture {

class FrameTarget {
 public:
  // Needs a current OpenGL context; binds the framebuffer for drawing.
  FrameTarget(int width, int height);
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  bool Complete() const { return complete_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Waits for the drawing and copies the picture into `rgb` (resized to fit).
  void ReadBack(std::vector<std::uint8_t>* rgb) const;

 private:
  int width_;
  int height_;
  unsigned framebuffer_ = 0;
  unsigned colour_ = 0;
  unsigned depth_ = 0;
  bool complete_ = false;
  mutable std::vector<std::uint8_t> rgba_;  // ES reads RGBA only
};

}  // namespace capture
