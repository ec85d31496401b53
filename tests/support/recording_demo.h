#pragma once
// The demo with a probe on its two drawing seams: every cube and every line
// of text is recorded with the modelview matrix and the current colour at
// the moment of the draw, then drawn for real.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "demo/cube_demo.h"

namespace testing_support {

struct RecordedDraw {
  bool isText = false;
  std::string text;                    // the bytes handed on to the font
  int32_t frame = 0;                   // the cube's argument
  std::array<double, 16> modelview{};  // column-major, as GL keeps it
  std::array<float, 4> colour{};       // red, green, blue, alpha in 0..1
};

class RecordingDemo : public CubeDemo {
 public:
  using CubeDemo::CubeDemo;

  std::vector<RecordedDraw> draws;

 protected:
  void DrawCube(int32_t frame) override;
  void DrawText(const char* text) override;
};

}  // namespace testing_support
