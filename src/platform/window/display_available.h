#pragma once

namespace platform {

// True when an X display can be opened. FLTK ends the process when it cannot
// open one, so every FLTK window asks this first.
bool DisplayAvailable();

}  // namespace platform
