#pragma once
// The demo as a capture draws it: the shared frame stage (stage/frame_stage)
// on a window taken off the desktop, drawing into an offscreen target of the
// capture's size, with the demo's messages as lines on standard error.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/frame_target.h"
#include "stage/frame_stage.h"

namespace capture {

class DemoStage : public stage::FrameStage {
 public:
  DemoStage();
  ~DemoStage();

  // Makes the demo and loads its textures, font and module from the working
  // directory, then a target of width x height. False, with the reason,
  // when there is no OpenGL to draw with.
  bool Open(int width, int height, std::string* error);
  // A new target of another size (benchmarks measure several).
  bool SetSize(int width, int height, std::string* error);

  // Waits for the frame and copies it out, bottom row first.
  void ReadBack(std::vector<std::uint8_t>* rgb) const { target_->ReadBack(rgb); }

 private:
  std::unique_ptr<FrameTarget> target_;
};

}  // namespace capture
