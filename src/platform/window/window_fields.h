#pragma once
// What every window keeps, whichever face made it: each face's Window
// (desktop/window_internal.h, browser/window_internal.h) starts with these
// and adds what its own windows need. For the platform layer's own files
// only.

#include <cstdint>
#include <string>

#include "platform/window/window.h"

namespace platform {

struct WindowFields {
  WindowProc procedure = nullptr;
  std::string title;
  WindowStyle style = WindowStyle::Overlapped;
  int x = kDefaultPosition;
  int y = kDefaultPosition;
  // Client size last reported through a Size message, so that the same size
  // is not reported twice.
  int reportedWidth = -1;
  int reportedHeight = -1;
  int pixelFormat = 0;  // chosen format number, 0 for none
  bool fullscreen = false;
  std::uint64_t presented = 0;  // frames presented so far
};

}  // namespace platform
