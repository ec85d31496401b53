// The frame-rate caption that Idle writes, with the clock scripted.

#include <gtest/gtest.h>

#include <string>

#include "frame/gl_window.h"
#include "platform/window/message_queue.h"
#include "support/recording_window.h"

namespace {

// Make sets the clock to this before building the window, so construction stores it in fpsLastTick
// and each case's elapsed time is measured from it.
constexpr std::uint32_t kStart = 10000;  // ms on the scripted clock when the context is ready

// Each test builds one RecordingWindow that requests 320x240 at 16 bits and reads the caption back
// from the platform window, not from the object.
class Caption : public ::testing::Test {
 protected:
  // The clock must be set before construction, because construction records the start tick that
  // Idle later compares against.
  std::unique_ptr<RecordingWindow> Make(const char* title) {
    fixture.services.tick = kStart;
    auto window = std::make_unique<RecordingWindow>(&log, RecordingWindow::Options{title, 320, 240, 16});
    fixture.Keep(window->windowHandle, title);
    return window;
  }

  std::string WindowText(GlWindow& window) { return platform::GetWindowText(window.windowHandle); }

  FrameFixture fixture;
  std::vector<std::string> log;
};

// elapsedMs is added to kStart before Idle runs; changes says whether Idle should rewrite the
// caption and reset the frame counters.
struct ElapsedCase {
  std::uint32_t elapsedMs;
  bool changes;
};

class CaptionInterval : public Caption, public ::testing::WithParamInterface<ElapsedCase> {};

// Seven frames are pending. An update resets the count to 0 and moves fpsLastTick to the current
// tick. With no update, both keep their values.
TEST_P(CaptionInterval, ChangesOnlyAfterMoreThanHalfASecond) {
  auto window = Make("Interval");
  ASSERT_EQ(window->fpsLastTick, kStart);
  window->fpsFrameCount = 7;
  fixture.services.tick = kStart + GetParam().elapsedMs;
  window->GlWindow::Idle();
  EXPECT_EQ(WindowText(*window) != "Interval", GetParam().changes);
  EXPECT_EQ(window->fpsFrameCount, GetParam().changes ? 0 : 7);
  EXPECT_EQ(window->fpsLastTick, GetParam().changes ? kStart + GetParam().elapsedMs : kStart);
}

// 500 ms is not more than half a second, but 501 is. kStart + 0xFFFFFFF0u wraps to 9984, which is
// 16 ms before the last update.
INSTANTIATE_TEST_SUITE_P(Elapsed, CaptionInterval,
                         ::testing::Values(ElapsedCase{0, false}, ElapsedCase{500, false}, ElapsedCase{501, true},
                                           ElapsedCase{2000, true},
                                           // A clock read before the last update counts as no time.
                                           ElapsedCase{0xFFFFFFF0u, false}));

struct RateCase {
  std::int32_t frames;
  std::uint32_t elapsedMs;
  const char* caption;
};

class CaptionRate : public Caption, public ::testing::WithParamInterface<RateCase> {};

// The rate is frames per elapsed second, printed to two places. For example, 1000 frames in 501 ms
// is 1996.007, shown as 1996.01, and 1 frame in 3000 ms gives 0.33.
TEST_P(CaptionRate, ShowsTheRequestedModeAndTheFrameRate) {
  auto window = Make("Ro Zeva");
  // The client size changes; the caption keeps the requested size.
  platform::SetWindowPos(window->windowHandle, 10, 10, 500, 400);
  window->fpsFrameCount = GetParam().frames;
  fixture.services.tick = kStart + GetParam().elapsedMs;
  window->GlWindow::Idle();
  EXPECT_EQ(WindowText(*window), GetParam().caption);
  // CaptionText must hold the same string that was written to the window.
  EXPECT_STREQ(CaptionText(), GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(Rates, CaptionRate,
                         ::testing::Values(RateCase{0, 501, "Ro Zeva : (320x240x16) fps=0.00"},
                                           RateCase{10, 1000, "Ro Zeva : (320x240x16) fps=10.00"},
                                           RateCase{1, 3000, "Ro Zeva : (320x240x16) fps=0.33"},
                                           RateCase{1000, 501, "Ro Zeva : (320x240x16) fps=1996.01"}));

// The clock is left at kStart, so no caption update is due, yet a Paint for this window must still
// be queued. Clearing the queue first makes the peeked message Idle's own.
TEST_F(Caption, IdlePostsOnePaintEveryCall) {
  auto window = Make("Paints");
  platform::ClearMessageQueue();
  window->GlWindow::Idle();
  platform::Message message;
  ASSERT_TRUE(platform::PeekMessage(&message, platform::PeekMode::Remove));
  EXPECT_EQ(message.id, platform::MessageId::Paint);
  EXPECT_EQ(message.window, window->windowHandle);
}

// The title is 300 characters. The caption must be longer than 64 characters and shorter than the
// title, and consist only of 'T's, so the mode and rate suffix are dropped entirely.
TEST_F(Caption, ATitleTooLongForTheBufferIsCutNotOverrun) {
  const std::string title(300, 'T');
  auto window = Make(title.c_str());
  fixture.services.tick = kStart + 1000;
  window->GlWindow::Idle();
  const std::string caption = WindowText(*window);
  EXPECT_GT(caption.size(), 64u);
  EXPECT_LT(caption.size(), title.size());
  EXPECT_EQ(caption, std::string(caption.size(), 'T'));
}

}  // namespace
