#pragma once
// Inside the page's one window, the canvas; for the browser face's own
// files only.

#include <cstdint>
#include <string>

#include "platform/window/window.h"

namespace platform {

class Window {
 public:
  WindowProc procedure = nullptr;
  std::string title;
  WindowStyle style = WindowStyle::Overlapped;
  int x = kDefaultPosition;
  int y = kDefaultPosition;
  int width = 0;  // the canvas's size in CSS pixels, which is its client size
  int height = 0;
  int reportedWidth = -1;
  int reportedHeight = -1;
  int pixelFormat = 0;
  bool fullscreen = false;
  std::uint64_t presented = 0;
};

// The page has one canvas, so one window at a time; null when none.
Window* PageWindow();

// Deletes the WebGL context made for the window.
void DeleteContextsOf(const Window* window);

// The page left fullscreen by itself (the browser's own Escape).
void NoteFullscreenLeft();

}  // namespace platform
