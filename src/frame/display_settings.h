#pragma once
// What the viewer picks in the setup dialog, passed on to the window.

#include <cstdint>

struct DisplaySettings {
  std::int32_t width = 640;
  std::int32_t height = 480;
  std::int32_t bitsPerPixel = 16;  // colour depth, also the depth-buffer bits
  bool fullscreen = true;
};
