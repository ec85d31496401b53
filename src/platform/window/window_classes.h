#pragma once
// The registered window classes, for both faces' CreateWindow: a class name
// stands for the procedure its windows' messages go to.

#include "platform/window/window.h"

namespace platform {

// The procedure of the class of that name; null for an unknown class.
WindowProc FindWindowClass(const char* className);

}  // namespace platform
