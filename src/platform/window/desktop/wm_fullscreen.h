#pragma once
// Fullscreen the way Wayland desktops' X servers (Xwayland) honour it: the
// mode is set on the window's own connection (Xwayland emulates it for that
// client alone and scales its fullscreen window to the whole output), and
// the window manager is asked to make the window fullscreen
// (_NET_WM_STATE_FULLSCREEN) instead of the window being moved and
// undecorated by hand. SDL does both; while it does, the window's geometry
// is its, and our moves, sizes and styles are only remembered. Platform
// layer only.

#include "platform/window/desktop/window_internal.h"

namespace platform {

// False when SDL cannot make the window fullscreen in that mode.
bool EnterWmFullscreen(Window* window, int width, int height);
// Back to the window and the desktop's mode; nothing for other windows.
void LeaveWmFullscreen(Window* window);

}  // namespace platform
