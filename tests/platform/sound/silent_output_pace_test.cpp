// The silent output's schedule on a clock the test sets: buffers every
// period, short stalls caught up, long stops taken as a pause.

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
  bool caughtUp;       // the missed buffers are mixed at once
};

// Two buffers on time, then the thread wakes `gapNs` after its third was
// due; the schedule afterwards. The next buffer is then gapNs - period
// late: at most the longest stall that is caught up.
TEST(SilentOutputPace, ShortStallsAreCaughtUpLongStopsArePauses) {
  const std::vector<GapCase> cases = {
      {"on time", 0, true},
      {"a 100 ms stall on a busy machine", 100 * kMs, true},
      {"a stall of just the limit", SilentOutputPace::kLongestCaughtUpStallNs + kPeriodNs, true},
      {"a stop 1 ms over the limit", SilentOutputPace::kLongestCaughtUpStallNs + kPeriodNs + kMs, false},
      {"stopped for 5 s", 5000 * kMs, false},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.what);
    SilentOutputPace pace(kPeriodNs, kStartNs);
    EXPECT_EQ(pace.NextDueNs(kStartNs + 1 * kMs), kStartNs + kPeriodNs);
    EXPECT_EQ(pace.NextDueNs(kStartNs + kPeriodNs + 1 * kMs), kStartNs + 2 * kPeriodNs);
    const std::int64_t wokeNs = kStartNs + 2 * kPeriodNs + c.gapNs;
    const std::int64_t next = pace.NextDueNs(wokeNs);
    if (c.caughtUp) {
      EXPECT_EQ(next, kStartNs + 3 * kPeriodNs);  // still on the first schedule
    } else {
      EXPECT_EQ(next, wokeNs + kPeriodNs);  // one period after the buffer just mixed
      EXPECT_EQ(pace.NextDueNs(next + 1 * kMs), wokeNs + 2 * kPeriodNs);
    }
  }
}

}  // namespace
