#pragma once

#include <string>

namespace platform {

// True when an X display can be opened. FLTK ends the process when it cannot
// open one, so every FLTK window asks this first.
bool DisplayAvailable();

// Why the program cannot show anything: no X display named (a Wayland-only
// session, a console), or a DISPLAY that no server answers; empty when an X
// display can be opened. The dialog, the boxes and the window all need one.
std::string XDisplayProblem();

}  // namespace platform
