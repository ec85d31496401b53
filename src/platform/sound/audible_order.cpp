#include "platform/sound/audible_order.h"

#include <algorithm>

namespace platform {
namespace {
constexpr std::int64_t kNsPerSecond = 1000000000;
// Bounds the time since the last delivery before it is turned into frames
// (no overflow); far more than any output buffer.
constexpr std::int64_t kLongestGapNs = 60 * kNsPerSecond;
}  // namespace

void AudibleOrderTimeline::Start(int sampleRate, int firstOrder, std::int64_t lagFrames,
                                 std::int64_t bufferFrames) {
  std::lock_guard<std::mutex> lock(mutex_);
  sampleRate_ = sampleRate > 0 ? sampleRate : 44100;
  lagFrames_ = std::max<std::int64_t>(0, lagFrames);
  bufferFrames_ = std::max<std::int64_t>(0, bufferFrames);
  delivered_ = false;
  mixedFrames_ = 0;
  deliveredAtNs_ = 0;
  heardFrame_ = 0;
  heardOrder_ = firstOrder;
  mixedOrder_ = firstOrder;
  pendingFirst_ = 0;
  pendingCount_ = 0;
}

void AudibleOrderTimeline::Delivered(const OrderChange* changes, std::size_t count,
                                     std::int64_t totalMixedFrames, std::int64_t nowNs) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t i = 0; i < count; ++i) {
    if (pendingCount_ == kMaxPendingChanges) {
      // More changes than fit in the output's lag: the oldest counts as heard.
      heardOrder_ = pending_[pendingFirst_].order;
      pendingFirst_ = (pendingFirst_ + 1) % kMaxPendingChanges;
      --pendingCount_;
    }
    pending_[(pendingFirst_ + pendingCount_) % kMaxPendingChanges] = changes[i];
    ++pendingCount_;
    mixedOrder_ = changes[i].order;
  }
  mixedFrames_ = totalMixedFrames;
  deliveredAtNs_ = nowNs;
  delivered_ = true;
}

std::int64_t AudibleOrderTimeline::AudibleFrameLocked(std::int64_t nowNs) const {
  if (!delivered_) return 0;
  // Right after a delivery the device still holds lagFrames_ of sound; from
  // then on it plays at the sample rate, but never further than one buffer:
  // a late callback means the output is starving, not that time ran ahead.
  const std::int64_t sinceNs = std::clamp<std::int64_t>(nowNs - deliveredAtNs_, 0, kLongestGapNs);
  const std::int64_t played = std::min(bufferFrames_, sinceNs * sampleRate_ / kNsPerSecond);
  return std::max<std::int64_t>(0, mixedFrames_ - lagFrames_ + played);
}

int AudibleOrderTimeline::AudibleOrder(std::int64_t nowNs) {
  std::lock_guard<std::mutex> lock(mutex_);
  heardFrame_ = std::max(heardFrame_, AudibleFrameLocked(nowNs));
  while (pendingCount_ > 0 && pending_[pendingFirst_].frame <= heardFrame_) {
    heardOrder_ = pending_[pendingFirst_].order;
    pendingFirst_ = (pendingFirst_ + 1) % kMaxPendingChanges;
    --pendingCount_;
  }
  return heardOrder_;
}

int AudibleOrderTimeline::MixedOrder() {
  std::lock_guard<std::mutex> lock(mutex_);
  return mixedOrder_;
}

}  // namespace platform
