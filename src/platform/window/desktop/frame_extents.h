#pragma once
// The frame a window manager draws around one of our SDL windows, once it
// has reported it (frame_report.h): sizes worked out before then would give
// a client as large as the whole window was meant to be. Platform layer
// only.

#include "platform/window/desktop/window_internal.h"

namespace platform {

// Waits, a bounded time, until the window manager's report of the window's
// frame fits its style (a frame for a bordered window, none for a
// borderless one) and SDL has read it. Returns at once without a window
// manager that reports frames.
void AwaitFrame(Window* window);

}  // namespace platform
