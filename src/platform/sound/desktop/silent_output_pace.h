#pragma once
// When the silent output (no sound device) mixes its next buffer. It
// stands in for a sound card, which takes a buffer every period: a short
// stall of the mixing thread (a busy machine) is caught up by mixing the
// missed buffers at once, so the song stays on the clock; a longer gap (the
// process stopped with Ctrl+Z or SIGSTOP, the machine suspended) is a pause,
// as a sound card's would be, and the song goes on where it stopped.
// Platform layer only.

#include <cstdint>

namespace platform {

class SilentOutputPace {
 public:
  // Gaps up to this long are caught up; longer ones are a pause.
  static constexpr std::int64_t kLongestCaughtUpStallNs = 250'000'000;

  // The first buffer is due at startNs; then one every periodNs.
  SilentOutputPace(std::int64_t periodNs, std::int64_t startNs);

  // When the next buffer is due, told the time (nanoseconds of a monotonic
  // clock) right after one was mixed.
  std::int64_t NextDueNs(std::int64_t nowNs);

 private:
  std::int64_t periodNs_;
  std::int64_t dueNs_;
};

}  // namespace platform
