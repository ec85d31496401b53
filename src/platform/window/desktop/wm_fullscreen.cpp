/*
 * Switches a window into SDL's fullscreen at a requested size and back, keeping wmFullscreen in
 * step so that other code knows SDL owns the window's geometry in the meantime.
 */
#include "platform/window/desktop/wm_fullscreen.h"

#include <SDL.h>

namespace platform {

bool EnterWmFullscreen(Window* window, int width, int height) {
  if (window->sdl == nullptr) return false;
  SDL_DisplayMode mode{};  // any pixel format and refresh rate
  mode.w = width;
  mode.h = height;
  if (SDL_SetWindowDisplayMode(window->sdl, &mode) != 0) return false;
  if (SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN) != 0) return false;
  window->wmFullscreen = true;
  return true;
}

void LeaveWmFullscreen(Window* window) {
  if (!window->wmFullscreen) return;
  // Cleared before the reachability check, so a lost window still leaves the fullscreen state
  // without any request being sent for it.
  window->wmFullscreen = false;
  if (ReachableWindow(window)) SDL_SetWindowFullscreen(window->sdl, 0);
}

}  // namespace platform
