// The silent output's schedule on a clock the test sets: buffers every
// period, stalls caught up, a stop of the process taken as a pause.

#include "platform/sound/desktop/silent_output_pace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::SilentOutputPace;

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kPeriodNs = 23 * kMs;
constexpr std::int64_t kStartNs = 1000 * kMs;

struct GapCase {
  const char* what;
  std::int64_t gapNs;  // how late the mixing thread wakes for its third buffer
  bool continued;      // the process was stopped and continued meanwhile
  bool caughtUp;       // the missed buffers are mixed at once
};

// Two buffers on time, then the thread wakes `gapNs` after its third was
// due; the schedule afterwards. The next buffer is then gapNs - period
// late.
TEST(SilentOutputPace, StallsAreCaughtUpStopsArePauses) {
  const std::vector<GapCase> cases = {
      {"on time", 0, false, true},
      {"a 100 ms stall on a busy machine", 100 * kMs, false, true},
      {"a 600 ms stall on a very busy machine", 600 * kMs, false, true},
      {"a stall of just the limit", SilentOutputPace::kLongestCaughtUpStallNs + kPeriodNs, false, true},
      {"a gap 1 ms over the limit", SilentOutputPace::kLongestCaughtUpStallNs + kPeriodNs + kMs, false, false},
      {"stopped and continued, 300 ms", 300 * kMs, true, false},
      {"stopped for 5 s", 5000 * kMs, true, false},
      {"continued, yet woken on time", kPeriodNs, true, true},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.what);
    SilentOutputPace pace(kPeriodNs, kStartNs);
    EXPECT_EQ(pace.NextDueNs(kStartNs + 1 * kMs), kStartNs + kPeriodNs);
    EXPECT_EQ(pace.NextDueNs(kStartNs + kPeriodNs + 1 * kMs), kStartNs + 2 * kPeriodNs);
    const std::int64_t wokeNs = kStartNs + 2 * kPeriodNs + c.gapNs;
    const std::int64_t next = pace.NextDueNs(wokeNs, c.continued);
    if (c.caughtUp) {
      EXPECT_EQ(next, kStartNs + 3 * kPeriodNs);  // still on the first schedule
    } else {
      EXPECT_EQ(next, wokeNs + kPeriodNs);  // one period after the buffer just mixed
      EXPECT_EQ(pace.NextDueNs(next + 1 * kMs), wokeNs + 2 * kPeriodNs);
    }
  }
}

}  // namespace
