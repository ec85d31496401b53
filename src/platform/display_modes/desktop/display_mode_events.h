#pragma once
// What the desktop's message queue tells the display modes about a window
// of ours. A fullscreen window with a mode of ours loses the focus to
// another program (Alt+Tab) under a window manager: the desktop gets its
// mode back and the window is iconified, as SDL programs do. Given the
// focus again, the window has its mode and fullscreen back. The program
// runs on meanwhile, music and all. (The window manager's own end of a
// fullscreen arrives through NoteWmStateChange, wm_fullscreen.h.)

#include "platform/window/desktop/window_internal.h"

namespace platform {

void NoteFocusLost(Window* window);
void NoteFocusGained(Window* window);

}  // namespace platform
