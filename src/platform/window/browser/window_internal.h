#pragma once
// Inside the page's one window, the canvas: the fields both faces keep and
// the canvas's size. For the browser face's own files only.

#include "platform/window/window.h"
#include "platform/window/window_fields.h"

namespace platform {

class Window : public WindowFields {
 public:
  int width = 0;  // the canvas's size in CSS pixels, which is its client size
  int height = 0;
};

// The page has one canvas, so one window at a time; null when none.
Window* PageWindow();

// Deletes the WebGL context made for the window.
void DeleteContextsOf(const Window* window);

}  // namespace platform
