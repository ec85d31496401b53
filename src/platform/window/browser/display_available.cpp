// The page is the display: it is always there once the program runs (the
// page itself reports a browser without WebGL or WebAssembly).

#include "platform/window/display_available.h"

namespace platform {

bool DisplayAvailable() { return true; }

std::string XDisplayProblem() { return {}; }

}  // namespace platform
