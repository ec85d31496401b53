/*
 * Parses the swap interval by exact text and applies it to the current GL context, so a context
 * must be made current before the call.
 */
#include "platform/window/desktop/swap_interval.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace platform {

std::optional<int> ForcedSwapInterval(const char* value) {
  if (value == nullptr) return std::nullopt;
  // Only the exact texts "0", "1" and "-1" match: " 1", "01" or "+1" give nothing.
  for (int interval : {0, 1, -1}) {
    const char* text = interval == 0 ? "0" : interval == 1 ? "1" : "-1";
    if (std::strcmp(value, text) == 0) return interval;
  }
  return std::nullopt;
}

void ApplySwapIntervalFromEnvironment() {
  const std::optional<int> interval = ForcedSwapInterval(std::getenv(kSwapIntervalVariable));
  if (!interval) return;
  // Adaptive synchronisation is not offered everywhere; then every refresh.
  if (SDL_GL_SetSwapInterval(*interval) != 0 && *interval == -1) SDL_GL_SetSwapInterval(1);
}

}  // namespace platform
