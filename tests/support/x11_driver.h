#pragma once
// Drives top-level windows from outside the program, as a viewer would:
// through the X server, on a connection of its own (safe from another
// thread while the program's thread runs its event loop).

#include <string>

namespace x11_driver {

// The first top-level window with exactly that name, waiting up to
// timeoutMs for it to appear; 0 when none did.
unsigned long WaitForWindow(const std::string& name, int timeoutMs);
// What the close box does: a WM_DELETE_WINDOW request to the window.
bool RequestClose(unsigned long window);
// Focuses the window and types the keys (xdotool key names).
bool PressKeys(unsigned long window, const std::string& keys);

}  // namespace x11_driver
