/*
 * Hides the SDL window only while ReachableWindow says its X window still exists.
 */
#include "platform/window/desktop/window_visibility.h"

#include "platform/window/desktop/window_internal.h"

namespace platform {

void HideWindow(Window* window) {
  if (ReachableWindow(window)) SDL_HideWindow(window->sdl);
}

}  // namespace platform
