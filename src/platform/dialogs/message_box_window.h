#pragma once
// The message boxes behind the services' ShowMessage (window/services.h):
// on the desktop an FLTK window, on the page a modal HTML dialog.

#include "platform/window/services.h"

namespace platform {

// Shows the request as a modal box and waits for a button. The default
// button (OK, or Yes) has the focus; Enter presses the focused button, Tab
// moves the focus, Y and N answer a question. An OK box also ends with
// Escape or its close box (answering OK); a question has no close box and
// Escape does nothing there. A pending shutdown signal ends the box at once
// with OK, or No for a question. Without a display, writes "caption: text"
// to standard error and answers as the default button would. (The page's
// box takes Enter, Tab and Escape as above, but has no Y and N keys, no
// close box and no signals to end it.)
MessageAnswer RunMessageBoxWindow(const MessageBoxRequest& request);

}  // namespace platform
