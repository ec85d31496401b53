#pragma once
#include "platform/window/services.h"

namespace platform {

// Shows the request as a modal FLTK box and waits for a button. Enter picks
// the default button (OK, or Yes); Escape and the close box answer as No or
// OK. Without a display, writes "caption: text" to standard error and answers
// as the default button would.
MessageAnswer RunMessageBoxWindow(const MessageBoxRequest& request);

}  // namespace platform
