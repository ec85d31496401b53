#pragma once
// Which order of a playing module is being heard now. The mixer runs ahead
// of the loudspeaker by the output's buffering; scenes must change with the
// sound, so the answer is the order at the audible frame, not at the newest
// mixed one.
//
// The audio thread reports each delivered buffer (with the order changes it
// contained); the window thread asks for the audible order. Both go through
// one mutex held only for a few assignments, never while mixing, so neither
// side waits noticeably and nothing is shared without it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace platform {

struct OrderChange {
  std::int64_t frame;  // first mixed frame that belongs to the order
  int order;
};

class AudibleOrderTimeline {
 public:
  // A new song starts at frame 0 in `firstOrder`. lagFrames: how far the
  // heard frame trails the newest mixed one right after a delivery;
  // bufferFrames: the size of one delivery, the most the heard position can
  // advance before the next delivery is due.
  void Start(int sampleRate, int firstOrder, std::int64_t lagFrames, std::int64_t bufferFrames);

  // Audio thread, after mixing a buffer: the changes inside it (in frame
  // order), the total number of frames mixed so far and the time in
  // nanoseconds of a monotonic clock.
  void Delivered(const OrderChange* changes, std::size_t count, std::int64_t totalMixedFrames,
                 std::int64_t nowNs);

  // The order at the frame heard at `nowNs`. Never goes back in time.
  int AudibleOrder(std::int64_t nowNs);

  // The order at the newest mixed frame: what a player without the
  // correction would answer (kept for measuring the correction).
  int MixedOrder();

 private:
  static constexpr std::size_t kMaxPendingChanges = 64;

  std::int64_t AudibleFrameLocked(std::int64_t nowNs) const;

  std::mutex mutex_;
  int sampleRate_ = 44100;
  std::int64_t lagFrames_ = 0;
  std::int64_t bufferFrames_ = 0;
  bool delivered_ = false;
  std::int64_t mixedFrames_ = 0;
  std::int64_t deliveredAtNs_ = 0;
  std::int64_t heardFrame_ = 0;  // the newest frame answered, for monotonic answers
  int heardOrder_ = 0;           // the order at heardFrame_
  int mixedOrder_ = 0;
  // Changes not yet heard, oldest first, in a ring.
  std::array<OrderChange, kMaxPendingChanges> pending_{};
  std::size_t pendingFirst_ = 0;
  std::size_t pendingCount_ = 0;
};

}  // namespace platform
