/*
 * Looks up the X display and X window under an SDL window through SDL's window-manager info, and
 * picks one X connection for the whole program.
 */
#include "platform/window/desktop/x_connection.h"

#include <SDL_syswm.h>

namespace platform {
namespace {

bool X11Info(const Window* window, SDL_SysWMinfo* info) {
  if (window == nullptr || window->sdl == nullptr) return false;
  SDL_VERSION(&info->version);
  // Fails for a window on another video driver as well as for a failed query.
  return SDL_GetWindowWMInfo(window->sdl, info) && info->subsystem == SDL_SYSWM_X11;
}

}  // namespace

Display* XDisplayOf(const Window* window) {
  SDL_SysWMinfo info;
  return X11Info(window, &info) ? info.info.x11.display : nullptr;
}

::Window XWindowOf(const Window* window) {
  SDL_SysWMinfo info;
  return X11Info(window, &info) ? info.info.x11.window : None;
}

Display* ProgramXDisplay() {
  for (const Window* window : AllWindows())
    if (Display* display = XDisplayOf(window)) return display;
  // Opened on the first call that finds no window on X, then kept for the rest of the process; if
  // XOpenDisplay fails it stays null.
  static Display* own = XOpenDisplay(nullptr);
  return own;
}

}  // namespace platform
