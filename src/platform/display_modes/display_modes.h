#pragma once
// The display modes each face provides, behind the services' mode calls
// (window/services.h): the desktop switches the screen's mode and makes the
// program's windows cover it, the page shows its canvas fullscreen. The
// face's services answer with these; tests script the services instead.

#include "platform/window/services.h"

namespace platform {

// Switches the display to the request's size and marks the program's
// windows fullscreen; Refused when the display cannot have it.
DisplayChange ChangeFaceDisplayMode(const DisplayModeRequest& request);
// Back to the desktop's own mode and to windows; nothing when no change of
// ours is in effect.
void RestoreFaceDisplayMode();
// The size of the screen's current mode, as shown.
DisplaySize FaceDesktopSize();

}  // namespace platform
