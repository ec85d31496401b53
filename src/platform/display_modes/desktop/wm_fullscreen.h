#pragma once
// Fullscreen as window managers honour it (_NET_WM_STATE_FULLSCREEN): a
// fullscreen window covers its output, above panels and docks, and without
// decorations. While it is in effect the window's geometry is the window
// manager's, and our moves, sizes and styles are only remembered.
//
// On Wayland desktops' X servers (Xwayland) SDL does it: the mode is set on
// the window's own connection (Xwayland emulates it for that client alone
// and scales its fullscreen window to the whole output). On plain X the
// mode is changed with XRandR (screen_modes.h) and the window manager is
// then asked, where one that offers it runs; without one the window is
// placed by hand. Platform layer only.

#include <X11/Xlib.h>

#include "platform/window/desktop/window_internal.h"

namespace platform {

// Xwayland: false when SDL cannot make the window fullscreen in that mode.
bool EnterWmFullscreen(Window* window, int width, int height);

// True when a window manager runs (_NET_SUPPORTING_WM_CHECK) that offers
// fullscreen (_NET_SUPPORTED holds _NET_WM_STATE_FULLSCREEN).
bool WmOffersFullscreen(Display* display);
// Plain X: asks the window manager to make the window cover the output it
// lies on, and waits a bounded time until it has.
void RequestWmFullscreen(Window* window);

// Window managers keep a fullscreen window above panels while it is the
// active one: asks for the window to be made so.
void ActivateWindow(Window* window);
// True for a panel or dock (_NET_WM_WINDOW_TYPE_DOCK). Some take the focus
// when they draw themselves anew for a new screen size (tint2 under xfwm4).
bool IsPanel(Display* display, ::Window window);

// Back to the window (and on Xwayland the desktop's mode); nothing for
// other windows.
void LeaveWmFullscreen(Window* window);

// The window manager ended a fullscreen of ours by itself (sway does when
// another window takes the focus; a user's tool can): the window is told
// as its fullscreen key would tell it, so that one press of the key always
// switches. Reads _NET_WM_STATE on its changes (PropertyNotify).
void NoteWmStateChange(const XEvent& event);
// Tells the window that its fullscreen has ended as its fullscreen key
// would tell it; the key's handling then leaves fullscreen.
void ReportFullscreenEnded(Window* window);

}  // namespace platform
