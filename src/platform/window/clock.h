#pragma once
// The clock behind the services' TickCount, as each face reads it.

#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock as an unsigned 32-bit count that wraps.
std::uint32_t MonotonicTickCount();

}  // namespace platform
