#pragma once
// The frame a window manager draws around a bordered window. It reports
// the frame (_NET_FRAME_EXTENTS) only some time after the window is mapped
// or its decoration changes; sizes worked out before then take the frame
// for zero and give a client as large as the whole window was meant to be.
// Platform layer only.

#include "platform/window/window_internal.h"

namespace platform {

// Waits, a bounded time, until the window manager's report of the window's
// frame fits its style (a frame for a bordered window, none for a
// borderless one) and SDL has read it. Returns at once without a window
// manager that reports frames.
void AwaitFrame(Window* window);

}  // namespace platform
