#include "stage/frame_clock.h"

#include <cmath>

namespace stage {
namespace {

constexpr std::int64_t kMsPerSecond = 1000;
// A time given in seconds that lands a hair after a frame (0.3 * 10 is
// 3.0000000000000004) still means that frame.
constexpr double kFrameSlack = 1e-9;

std::int64_t RoundedRatio(std::int64_t numerator, std::int64_t denominator) {
  return (2 * numerator + denominator) / (2 * denominator);
}

}  // namespace

std::uint32_t FrameClock::TickAt(std::int64_t frame) const {
  // The tick is a 32-bit millisecond count and wraps like one.
  return static_cast<std::uint32_t>(kFirstTickMs + RoundedRatio(frame * kMsPerSecond, fps));
}

std::int64_t FrameClock::SampleAt(std::int64_t frame, int sampleRate) const {
  return RoundedRatio(frame * sampleRate, fps);
}

std::int64_t FrameClock::FirstFrameFrom(double seconds) const {
  return static_cast<std::int64_t>(std::ceil(seconds * fps - kFrameSlack));
}

}  // namespace stage
