#include "platform/sound/desktop/silent_output_pace.h"

namespace platform {

SilentOutputPace::SilentOutputPace(std::int64_t periodNs, std::int64_t startNs)
    : periodNs_(periodNs), dueNs_(startNs) {}

std::int64_t SilentOutputPace::NextDueNs(std::int64_t nowNs, bool continuedSince) {
  dueNs_ += periodNs_;
  // After a pause the buffer just mixed plays from now on: the schedule
  // starts again after it, and the time missed is not made up.
  const std::int64_t lateNs = nowNs - dueNs_;
  if ((continuedSince && lateNs > 0) || lateNs > kLongestCaughtUpStallNs) dueNs_ = nowNs + periodNs_;
  return dueNs_;
}

}  // namespace platform
