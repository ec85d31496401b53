#pragma once
// How often a context waits for the display's refresh between swapped
// frames. By default the system decides (a desktop usually synchronises to
// the display, so frames do not tear and no core is spent on frames nobody
// sees); ROZEVA_SWAP_INTERVAL=0 in the environment forces frames to follow
// one another as fast as drawing allows, as benchmarks want.

#include <optional>

namespace platform {

// The variable that forces a swap interval.
constexpr const char kSwapIntervalVariable[] = "ROZEVA_SWAP_INTERVAL";

// The interval forced by `value` (the variable's text, null when unset):
// 0 (no wait), 1 (every refresh) or -1 (every refresh unless late). Nothing
// for an unset, empty or other value: the system's setting stays.
std::optional<int> ForcedSwapInterval(const char* value);

// Applies the interval forced by the environment, if any, to the current
// context.
void ApplySwapIntervalFromEnvironment();

}  // namespace platform
