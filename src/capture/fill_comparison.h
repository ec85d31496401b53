#pragma once
// Proof that lean drawing changes no pixel: the demo draws a fixed run of
// frames offscreen, as a capture does, once plain (Init's state for every
// frame) and once lean (the default), and every picture of one is compared
// with the same picture of the other, byte for byte.
//
// One per process, like the demo itself. Reads the textures and the module
// from the working directory.

#include <cstdint>
#include <string>
#include <vector>

#include "capture/demo_stage.h"

class CubeDemo;

namespace capture {

struct SampleFrame {
  int order;
  std::uint32_t tick;  // ms
  std::int32_t frameCount;
};

// Frames of every scene in the demo's own order, from 0 to 14, then the
// last order and orders past it, then jumps between scenes that leave each
// other a different colour and fill state (an opaque or translucent colour
// carried into the cube scenes, a lone cube after the formation and back).
std::vector<SampleFrame> SampleFrames(int framesPerScene);

struct FrameOutcome {
  SampleFrame frame;
  std::int64_t differingPixels = 0;  // plain against lean
  std::int64_t litPixels = 0;        // not black, in the plain picture
};

class FillComparison {
 public:
  // Makes and initialises the demo. False, with the reason, when there is
  // no display or OpenGL to draw with.
  bool Open(std::string* error);

  // Draws `frames` in order at width x height, plain and then lean, and
  // compares the pictures. Empty when no picture of that size can be made.
  std::vector<FrameOutcome> Compare(const std::vector<SampleFrame>& frames, int width, int height);

  // One frame, into the picture of the last comparison.
  void Draw(const SampleFrame& frame);

  CubeDemo& demo() { return *stage_.demo(); }

 private:
  capture::DemoStage stage_;
};

}  // namespace capture
