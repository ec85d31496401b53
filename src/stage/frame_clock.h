#pragma once
// The virtual clock of a capture. Frame k is shown at k / fps seconds of the
// demo; its tick is firstTick + k * 1000 / fps milliseconds and its sound
// starts at sample k * rate / fps, both rounded to the nearest whole number
// (halves up). The first tick is 0, so a frame's tick is the demo's own
// time in milliseconds, the same T that --frame takes.

#include <cstdint>

namespace stage {

constexpr std::uint32_t kFirstTickMs = 0;

struct FrameClock {
  int fps = 60;

  std::uint32_t TickAt(std::int64_t frame) const;
  std::int64_t SampleAt(std::int64_t frame, int sampleRate) const;
  // The first frame shown at or after `seconds`.
  std::int64_t FirstFrameFrom(double seconds) const;
};

}  // namespace stage
