// The order answered follows the sound, not the mixer: an output is scripted
// as a series of deliveries at known times with a known lag.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sound/audible_order.h"

namespace {

using platform::AudibleOrderTimeline;
using platform::OrderChange;

constexpr int kRate = 44100;
constexpr std::int64_t kNsPerSecond = 1000000000;

std::int64_t FramesToNs(std::int64_t frames) { return frames * kNsPerSecond / kRate; }

struct LagCase {
  const char* name;
  std::int64_t lagFrames;
  std::int64_t bufferFrames;
};

// An output that takes a buffer every bufferFrames of time, starting at 0:
// the mixer is asked for buffer k at k * buffer duration.
class ScriptedOutput {
 public:
  ScriptedOutput(AudibleOrderTimeline& timeline, std::int64_t bufferFrames, std::int64_t changeFrame)
      : timeline_(timeline), bufferFrames_(bufferFrames), changeFrame_(changeFrame) {}

  // Delivers every buffer due up to nowNs.
  void RunUntil(std::int64_t nowNs) {
    while (FramesToNs(mixed_) <= nowNs) {
      const std::int64_t end = mixed_ + bufferFrames_;
      std::vector<OrderChange> changes;
      if (changeFrame_ >= mixed_ && changeFrame_ < end) changes.push_back({changeFrame_, 1});
      const std::int64_t at = FramesToNs(mixed_);
      mixed_ = end;
      timeline_.Delivered(changes.data(), changes.size(), mixed_, at);
    }
  }

 private:
  AudibleOrderTimeline& timeline_;
  std::int64_t bufferFrames_;
  std::int64_t changeFrame_;
  std::int64_t mixed_ = 0;
};

class AudibleOrderSwitch : public testing::TestWithParam<LagCase> {};

TEST_P(AudibleOrderSwitch, AnswerChangesWhenTheChangeIsHeardNotWhenItIsMixed) {
  const LagCase c = GetParam();
  constexpr std::int64_t kChangeFrame = 100000;  // 2.27 s, inside a buffer
  AudibleOrderTimeline timeline;
  timeline.Start(kRate, 0, c.lagFrames, c.bufferFrames);
  ScriptedOutput output(timeline, c.bufferFrames, kChangeFrame);

  // Heard at frame F when the device has played F frames behind its lag:
  // the first buffer is heard from lag - buffer frames after its delivery.
  const std::int64_t heardNs = FramesToNs(kChangeFrame + c.lagFrames - c.bufferFrames);
  std::int64_t mixedSwitchNs = -1, heardSwitchNs = -1;
  constexpr std::int64_t kStepNs = 250000;  // polled every 0.25 ms
  for (std::int64_t now = 0; now < 3 * kNsPerSecond; now += kStepNs) {
    output.RunUntil(now);
    if (mixedSwitchNs < 0 && timeline.MixedOrder() == 1) mixedSwitchNs = now;
    const int order = timeline.AudibleOrder(now);
    if (heardSwitchNs < 0 && order == 1) heardSwitchNs = now;
    if (heardSwitchNs >= 0) {
      ASSERT_EQ(order, 1) << "answer went back at " << now;
    }
  }
  ASSERT_GE(heardSwitchNs, 0);
  EXPECT_NEAR(static_cast<double>(heardSwitchNs), static_cast<double>(heardNs), 2.0 * kStepNs);
  // The mixer knew earlier, by about the lag.
  EXPECT_NEAR(static_cast<double>(heardSwitchNs - mixedSwitchNs),
              static_cast<double>(FramesToNs(kChangeFrame - kChangeFrame / c.bufferFrames * c.bufferFrames +
                                             c.lagFrames - c.bufferFrames)),
              2.0 * kStepNs);
}

INSTANTIATE_TEST_SUITE_P(Outputs, AudibleOrderSwitch,
                         testing::Values(LagCase{"DummyDriver", 1024, 1024}, LagCase{"DoubleBufferedDevice", 2048, 1024},
                                         LagCase{"LargeBuffers", 8192, 4096}),
                         [](const testing::TestParamInfo<LagCase>& info) { return info.param.name; });

TEST(AudibleOrder, BeforeAnyDeliveryTheFirstOrderIsAnswered) {
  AudibleOrderTimeline timeline;
  timeline.Start(kRate, 3, 1024, 1024);
  EXPECT_EQ(timeline.AudibleOrder(0), 3);
  EXPECT_EQ(timeline.AudibleOrder(5 * kNsPerSecond), 3);
  EXPECT_EQ(timeline.MixedOrder(), 3);
}

TEST(AudibleOrder, AStarvingOutputDoesNotRunAheadOfItsLastBuffer) {
  AudibleOrderTimeline timeline;
  timeline.Start(kRate, 0, 2048, 1024);
  const OrderChange change{4096 - 512, 1};  // in the last buffer delivered
  timeline.Delivered(nullptr, 0, 2048, 0);
  timeline.Delivered(&change, 1, 4096, FramesToNs(1024));
  // Heard frame can reach at most 4096 - 2048 + 1024 = 3072 < 3584, however long we wait.
  EXPECT_EQ(timeline.AudibleOrder(10 * kNsPerSecond), 0);
  timeline.Delivered(nullptr, 0, 5120, 11 * kNsPerSecond);
  EXPECT_EQ(timeline.AudibleOrder(11 * kNsPerSecond + FramesToNs(600)), 1);
}

TEST(AudibleOrder, AnEarlyDeliveryNeverTakesTheAnswerBack) {
  AudibleOrderTimeline timeline;
  timeline.Start(kRate, 0, 1024, 1024);
  const OrderChange change{1500, 1};
  timeline.Delivered(&change, 1, 2048, 0);
  EXPECT_EQ(timeline.AudibleOrder(FramesToNs(1000)), 1);  // heard frame 2024
  // A jittered callback whose estimate (2500 - 1024 = 1476) lies before
  // the change must not undo the answer already given.
  timeline.Delivered(nullptr, 0, 2500, FramesToNs(1010));
  EXPECT_EQ(timeline.AudibleOrder(FramesToNs(1010)), 1);
}

TEST(AudibleOrder, SeveralChangesInsideTheLagAreAnsweredInTurn) {
  AudibleOrderTimeline timeline;
  timeline.Start(kRate, 0, 4096, 4096);
  const OrderChange changes[] = {{1000, 1}, {2000, 2}, {3000, 3}};
  timeline.Delivered(changes, 3, 4096, 0);
  EXPECT_EQ(timeline.MixedOrder(), 3);
  const std::pair<std::int64_t, int> expected[] = {{500, 0}, {1500, 1}, {2500, 2}, {3500, 3}, {4095, 3}};
  for (const auto& [frame, order] : expected) EXPECT_EQ(timeline.AudibleOrder(FramesToNs(frame) + 1), order) << frame;
}

TEST(AudibleOrder, StartForgetsThePreviousSong) {
  AudibleOrderTimeline timeline;
  timeline.Start(kRate, 0, 0, 0);
  const OrderChange change{10, 7};
  timeline.Delivered(&change, 1, 100, 0);
  EXPECT_EQ(timeline.AudibleOrder(0), 7);
  timeline.Start(kRate, 0, 0, 0);
  EXPECT_EQ(timeline.AudibleOrder(kNsPerSecond), 0);
  EXPECT_EQ(timeline.MixedOrder(), 0);
}

}  // namespace
