#pragma once
// Our windows destroyed by another X client (`xdotool windowclose`, a
// session tool cleaning up). SDL keeps its window object and reports
// nothing, and every later request on the X window (a frame, the caption,
// the cursor) fails with BadDrawable or BadWindow. Such a window is closed
// as its close box would close it, takes no more requests but its
// destruction (ReachableWindow), and the errors raised before that are
// dropped: the first of them, or the X server's DestroyNotify, whichever
// comes first, tells that it is gone. Platform layer only.

#include <SDL.h>

#include <vector>

#include "platform/window/desktop/window_internal.h"

namespace platform {

// Takes the process's X error handler and asks SDL for the X events it does
// not translate itself; once, after the video subsystem has started.
void WatchForWindowLoss();

// Notes the window an X event (through SDL) says was destroyed.
void NoteWindowLoss(const SDL_Event& event);

// The live windows found gone since the last call, each once.
std::vector<Window*> TakeLostWindows();

}  // namespace platform
