#include "platform/window/real_services.h"

#include <SDL.h>

#include <ctime>

#include "platform/window/message_box_window.h"
#include "platform/window/window_internal.h"

namespace platform {
namespace {

constexpr int kPrimaryDisplay = 0;

// The display's mode of exactly that size: the requested depth when the
// display has it, else the first (deepest) one of that size.
bool FindMode(const DisplayModeRequest& request, SDL_DisplayMode* found) {
  const int count = SDL_GetNumDisplayModes(kPrimaryDisplay);
  bool any = false;
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(kPrimaryDisplay, i, &mode) != 0) continue;
    if (mode.w != request.width || mode.h != request.height) continue;
    if (static_cast<int>(SDL_BITSPERPIXEL(mode.format)) == request.bitsPerPixel) {
      *found = mode;
      return true;
    }
    if (!any) {
      *found = mode;
      any = true;
    }
  }
  return any;
}

}  // namespace

std::uint32_t RealServices::TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Unsigned arithmetic wraps at 2^32 ms (49.7 days), as the count should.
  const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

MessageAnswer RealServices::ShowMessage(const MessageBoxRequest& request) {
  return RunMessageBoxWindow(request);
}

WindowId RealServices::FocusedWindow() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
  SDL_Window* focused = SDL_GetKeyboardFocus();
  return focused != nullptr ? SDL_GetWindowID(focused) : 0;
}

// SDL changes the display mode only for a fullscreen window, so the change
// is made by putting our windows into that mode; the caller then makes
// them borderless, as it would on a desktop that changes modes by itself.
DisplayChange RealServices::ChangeDisplayMode(const DisplayModeRequest& request) {
  if (!EnsureVideo()) return DisplayChange::Refused;
  SDL_DisplayMode mode;
  if (!FindMode(request, &mode)) return DisplayChange::Refused;
  for (Window* window : AllWindows()) {
    if (window->sdl == nullptr) continue;
    if (SDL_SetWindowDisplayMode(window->sdl, &mode) != 0 ||
        SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN) != 0) {
      RestoreDisplayMode();
      return DisplayChange::Refused;
    }
    window->fullscreen = true;
  }
  return DisplayChange::Successful;
}

void RealServices::RestoreDisplayMode() {
  for (Window* window : AllWindows()) {
    if (!window->fullscreen) continue;
    window->fullscreen = false;
    if (window->sdl != nullptr) SDL_SetWindowFullscreen(window->sdl, 0);
  }
}

DisplaySize RealServices::DesktopSize() {
  SDL_DisplayMode mode;
  if (!EnsureVideo() || SDL_GetDesktopDisplayMode(kPrimaryDisplay, &mode) != 0) return DisplaySize{};
  return DisplaySize{mode.w, mode.h};
}

std::int64_t RealServices::DefaultWindowProc(Window*, MessageId, std::uint64_t, std::int64_t) {
  return 0;
}

}  // namespace platform
