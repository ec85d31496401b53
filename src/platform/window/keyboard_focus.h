#pragma once
// Which of the program's windows has the keyboard, behind the services'
// FocusedWindow; each face's window.cpp answers for its windows.

#include "platform/window/services.h"

namespace platform {

// The id of the window that has the keyboard focus, 0 when none of ours has
// it.
WindowId KeyboardFocusWindow();

}  // namespace platform
