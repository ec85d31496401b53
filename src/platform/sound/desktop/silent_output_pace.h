#pragma once
// When the silent output (no sound device) mixes its next buffer. It
// stands in for a sound card, which takes a buffer every period: a stall of
// the mixing thread (a busy machine) is caught up by mixing the missed
// buffers at once, so the song stays on the clock; the process stopped
// (Ctrl+Z, SIGSTOP) is a pause, as it would be for a sound card, and the
// song goes on where it stopped. (A suspended machine stops the monotonic
// clock itself.) Platform layer only.

#include <cstdint>

namespace platform {

class SilentOutputPace {
 public:
  // Gaps up to this long are caught up unless the process was continued in
  // between; longer ones are a pause all the same (a stop nobody told of,
  // such as a debugger's, far beyond what a busy machine stalls).
  static constexpr std::int64_t kLongestCaughtUpStallNs = 2'000'000'000;

  // The first buffer is due at startNs; then one every periodNs.
  SilentOutputPace(std::int64_t periodNs, std::int64_t startNs);

  // When the next buffer is due, told the time (nanoseconds of a monotonic
  // clock) right after one was mixed, and whether the process was stopped
  // and continued since the one before.
  std::int64_t NextDueNs(std::int64_t nowNs, bool continuedSince = false);

 private:
  std::int64_t periodNs_;
  std::int64_t dueNs_;
};

}  // namespace platform
