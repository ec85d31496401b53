/*
 * Answers the services from the desktop: the tick count from the monotonic clock, message boxes
 * through the message box window, and the focused window from SDL's keyboard focus.
 */
#include "platform/real_services.h"

#include <SDL.h>

#include <ctime>

#include "platform/message_box_window.h"

namespace platform {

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
  // Without SDL's video subsystem running there is no window to ask about, so 0 is answered before
  // SDL is queried.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
  SDL_Window* focused = SDL_GetKeyboardFocus();
  return focused != nullptr ? SDL_GetWindowID(focused) : 0;
}

}  // namespace platform
