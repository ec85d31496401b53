// The page's clock is performance.now().

#include "platform/window/clock.h"

#include <emscripten.h>

#include <cmath>

namespace platform {

std::uint32_t MonotonicTickCount() {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(emscripten_get_now())));
}

}  // namespace platform
