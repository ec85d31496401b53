#pragma once
// The X connection and window behind one of our SDL windows. Requests about
// the window go through the connection that owns it: Xwayland emulates a
// display mode only for the client that set it, and a property set by
// another client belongs to that one. Platform layer only.

#include <X11/Xlib.h>

#include "platform/window/desktop/window_internal.h"

namespace platform {

// Null (and None) for a window without an SDL window or not on X.
Display* XDisplayOf(const Window* window);
::Window XWindowOf(const Window* window);

// SDL's connection once it has a window on X, else a connection of our own
// (null without a display).
Display* ProgramXDisplay();

}  // namespace platform
