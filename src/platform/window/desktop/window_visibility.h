#pragma once
// Windows that draw for nobody to see (offline rendering) are taken off the
// desktop once they have their OpenGL context.

#include "platform/window/window.h"

namespace platform {

void HideWindow(Window* window);

}  // namespace platform
