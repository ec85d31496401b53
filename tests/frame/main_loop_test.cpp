// The entry point's loop and the window's lifecycle, on a real window and
// OpenGL context with the clock, boxes and display modes scripted.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <csignal>
#include <thread>

#include "frame/entry_point.h"
#include "platform/window/gl_context.h"
#include "platform/window/key_codes.h"
#include "platform/window/message_queue.h"
#include "support/recording_window.h"
#include "support/x11_driver.h"

namespace {

using platform::MessageId;

// Make allocates with new and never deletes. Either RunApplication ends the object (its log ends
// in "destroyed"), or the test deletes it itself.
class MainLoop : public ::testing::Test {
 protected:
  RecordingWindow* Make(const RecordingWindow::Options& options) {
    auto* window = new RecordingWindow(&log, options);
    fixture.Keep(window->windowHandle, options.title);
    return window;
  }

  FrameFixture fixture;
  std::vector<std::string> log;
};

TEST_F(MainLoop, DispatchesPendingMessagesBeforeEachFrameAndSwapsOnlyOnAnEmptyQueue) {
  // The KeyDown and Size messages queued before the run must be dispatched after Init and before
  // the first Idle.
  RecordingWindow* app = Make({"Loop order"});
  platform::Window* window = app->windowHandle;
  platform::PostMessage(window, MessageId::KeyDown, 'A', 0);
  platform::PostMessage(window, MessageId::Size, 0, platform::MakeSizeParam(200, 100));
  std::vector<std::uint64_t> swapsAtIdle;
  std::vector<bool> queueEmptyAtIdle;
  // Each Idle records whether a message is pending and how many frames have been presented. The
  // fourth call posts Escape, so exactly four passes run.
  app->onIdle = [&](RecordingWindow& self, int call) {
    platform::Message next;
    queueEmptyAtIdle.push_back(!platform::PeekMessage(&next));
    swapsAtIdle.push_back(platform::PresentedFrames(self.windowHandle));
    if (call == 4) platform::PostMessage(self.windowHandle, MessageId::KeyDown, platform::kKeyEscape, 0);
  };

  EXPECT_EQ(RunApplication(app), 0);

  const int firstIdle = IndexOf(log, "Idle");
  ASSERT_GE(firstIdle, 0);
  EXPECT_LT(IndexOf(log, "KeyDown 65 unhandled"), firstIdle);
  EXPECT_LT(IndexOf(log, "Resize 200x100"), firstIdle);
  EXPECT_LT(IndexOf(log, "Init"), IndexOf(log, "KeyDown 65 unhandled"));
  ASSERT_EQ(swapsAtIdle.size(), 4u);
  // Every pass sees only Idle's own queued paint, and pass i sees i + 1 presented frames, so one
  // swap happens per pass.
  for (std::size_t i = 0; i < swapsAtIdle.size(); ++i) {
    // Idle's own paint is queued, nothing else: one presented frame per pass.
    EXPECT_FALSE(queueEmptyAtIdle[i]) << "pass " << i;
    EXPECT_EQ(swapsAtIdle[i], i + 1) << "pass " << i;
  }
  // Each Idle's paint, and maybe one for the window's first exposure.
  EXPECT_GE(CountOf(log, "Render"), 4);
}

// Escape on the second Idle must end the run through the window's close. The tail shows fullscreen
// being switched off, Shutdown running first with and then without a context, and finally the
// object being destroyed.
TEST_F(MainLoop, EscapeClosesThroughTheWindowThenShutsDownTwiceAndDeletes) {
  RecordingWindow* app = Make({"Loop escape"});
  app->onIdle = [](RecordingWindow& self, int call) {
    if (call == 2) platform::PostMessage(self.windowHandle, MessageId::KeyDown, platform::kKeyEscape, 0);
  };

  EXPECT_EQ(RunApplication(app), 0);

  const std::vector<std::string> tail(log.end() - 5, log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"KeyDown 27 handled", "SetFullscreen off", "Shutdown with context",
                                            "Shutdown without context", "destroyed"}));
  // No OpenGL context is current after the run.
  EXPECT_EQ(platform::GetCurrentGlContext(), nullptr);
  EXPECT_EQ(fixture.services.restoreCount, 0);  // it was never fullscreen
}

// The viewer thread waits up to 20 s for the titled window and asks it to close through the X
// server. The log tail matches Escape's, minus the key entry.
TEST_F(MainLoop, TheCloseBoxRunsTheCloseHandlingAndEndsTheRun) {
  RecordingWindow* app = Make({"Close box"});
  std::thread viewer([] {
    const unsigned long window = x11_driver::WaitForWindow("Close box", 20000);
    EXPECT_NE(window, 0u);
    x11_driver::RequestClose(window);
  });
  EXPECT_EQ(RunApplication(app), 0);
  viewer.join();
  const std::vector<std::string> tail(log.end() - 4, log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"SetFullscreen off", "Shutdown with context",
                                            "Shutdown without context", "destroyed"}));
}

// Fullscreen is refused and the answer is No. The run logs only Init, one Shutdown with a context
// and the destruction: there is no Idle, no SetFullscreen off and no second Shutdown.
TEST_F(MainLoop, RefusedFullscreenAnsweredNoEndsTheRunYetInitRunsOnce) {
  fixture.services.modeResults = {platform::DisplayChange::Refused};
  fixture.services.answers = {platform::MessageAnswer::No};
  RecordingWindow* app = Make({"Loop refused", 640, 480, 16, true});

  // Construction ran the base's Init and Resize, not the subclass's.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(RunApplication(app), 0);

  EXPECT_EQ(log, (std::vector<std::string>{"Init", "Shutdown with context", "destroyed"}));
  // Two boxes are shown: the windowed-mode question, then the notice that the program will close.
  ASSERT_EQ(fixture.services.shown.size(), 2u);
  EXPECT_EQ(fixture.services.shown[0].text,
            "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?");
  EXPECT_EQ(fixture.services.shown[0].caption, "VRMB");
  EXPECT_EQ(fixture.services.shown[0].buttons, platform::MessageButtons::YesNo);
  EXPECT_EQ(fixture.services.shown[0].icon, platform::MessageIcon::Exclamation);
  EXPECT_EQ(fixture.services.shown[1].text, "Program Will Now Close.");
  EXPECT_EQ(fixture.services.shown[1].caption, "ERROR");
  EXPECT_EQ(fixture.services.shown[1].icon, platform::MessageIcon::Error);
}

// Answering Yes keeps an overlapped, non-fullscreen window with no Quit queued and only one box
// shown. The window is never run, so the test deletes it.
TEST_F(MainLoop, RefusedFullscreenAnsweredYesKeepsTheWindow) {
  fixture.services.modeResults = {platform::DisplayChange::Refused};
  fixture.services.answers = {platform::MessageAnswer::Yes};
  RecordingWindow* app = Make({"Loop refused yes", 640, 480, 16, true});
  EXPECT_FALSE(app->fullscreenActive);
  EXPECT_EQ(platform::GetWindowStyle(app->windowHandle), platform::WindowStyle::Overlapped);
  platform::Message message;
  EXPECT_FALSE(platform::PeekMessage(&message) && message.id == MessageId::Quit);
  ASSERT_EQ(fixture.services.shown.size(), 1u);
  delete app;
}

// A Quit posted on the second Idle ends the loop after exactly two passes and skips SetFullscreen
// off. Shutdown with a context is second to last, just before the destruction.
TEST_F(MainLoop, AQuitPostedToTheWindowEndsTheLoopWithoutTheCloseHandling) {
  RecordingWindow* app = Make({"Loop posted quit"});
  app->onIdle = [](RecordingWindow& self, int call) {
    if (call == 2) platform::PostMessage(self.windowHandle, MessageId::Quit, 0, 0);
  };
  EXPECT_EQ(RunApplication(app), 0);
  EXPECT_EQ(CountOf(log, "SetFullscreen off"), 0);
  EXPECT_EQ(log.end()[-2], "Shutdown with context");
  EXPECT_EQ(CountOf(log, "Idle"), 2);
}

// SIGTERM raised during the second Idle is handled like the close box: the loop stops after that
// pass, and the fullscreen display mode is restored exactly once.
TEST_F(MainLoop, SigtermClosesTheWindowLikeTheCloseBoxAndRestoresTheDisplayMode) {
  RecordingWindow* app = Make({"Loop sigterm", 640, 480, 16, true});
  ASSERT_TRUE(app->fullscreenActive);
  app->onIdle = [](RecordingWindow&, int call) {
    if (call == 2) std::raise(SIGTERM);
  };
  EXPECT_EQ(RunApplication(app), 0);
  EXPECT_EQ(fixture.services.restoreCount, 1);
  EXPECT_EQ(CountOf(log, "Shutdown with context"), 1);
  EXPECT_EQ(CountOf(log, "Idle"), 2);
}

struct KeyCase {
  std::uint32_t key;
  bool handled;
};

class KeyHandling : public MainLoop, public ::testing::WithParamInterface<KeyCase> {};

// The key is dispatched directly. defaultHandled lists every message that reached the default
// procedure, so a handled key must not appear in it.
TEST_P(KeyHandling, OnlyUnhandledKeysReachTheDefaultProcedure) {
  RecordingWindow* app = Make({"Keys"});
  const KeyCase& c = GetParam();
  platform::DispatchMessage({app->windowHandle, MessageId::KeyDown, c.key, 0});
  bool reachedDefault = false;
  for (const platform::Message& m : fixture.services.defaultHandled)
    reachedDefault |= m.id == MessageId::KeyDown && m.wParam == c.key;
  EXPECT_EQ(reachedDefault, !c.handled);
  delete app;
}

// Escape, Q, Space, F and W are handled; every other key in the list falls through to the default
// procedure.
INSTANTIATE_TEST_SUITE_P(Keys, KeyHandling,
                         ::testing::Values(KeyCase{platform::kKeyEscape, true}, KeyCase{'Q', true},
                                           KeyCase{platform::kKeySpace, true}, KeyCase{'F', true},
                                           KeyCase{'W', true}, KeyCase{'A', false}, KeyCase{'Z', false},
                                           KeyCase{platform::kKeyEnter, false}, KeyCase{platform::kKeyF1, false},
                                           KeyCase{platform::kKeyLeft, false}));

// Both keys return true and queue a Close for this window rather than a Quit, so the close
// handling still runs.
TEST_F(MainLoop, EscapeAndQPostACloseToTheWindowInsteadOfQuitting) {
  RecordingWindow* app = Make({"Keys close"});
  for (std::uint32_t key : {platform::kKeyEscape, std::uint32_t{'Q'}}) {
    platform::ClearMessageQueue();
    EXPECT_TRUE(app->KeyDown(key));
    platform::Message message;
    ASSERT_TRUE(platform::PeekMessage(&message, platform::PeekMode::Remove));
    EXPECT_EQ(message.id, MessageId::Close);
    EXPECT_EQ(message.window, app->windowHandle);
  }
  delete app;
}

// The window starts with widescreen set, so the first W switches to the fill policy and the second
// switches back. Each press queues a Size for the unchanged 640x480 client, and dispatching it
// rebuilds the viewport. For example, 640 * 9 / 16 = 360 rows, centred at (480 - 360) / 2 = 60.
TEST_F(MainLoop, WTwiceReturnsToTheFirstPolicyRebuildingTheViewportEachTime) {
  RecordingWindow* app = Make({"Keys W", 640, 480});
  int clientWidth = 0, clientHeight = 0;
  platform::GetClientSize(app->windowHandle, &clientWidth, &clientHeight);
  ASSERT_EQ(clientWidth, 640);
  ASSERT_EQ(clientHeight, 480);
  platform::ClearMessageQueue();
  const std::vector<std::array<GLint, 4>> expected = {{0, 0, 640, 480}, {0, 60, 640, 360}};
  for (int press = 0; press < 2; ++press) {
    platform::DispatchMessage({app->windowHandle, MessageId::KeyDown, 'W', 0});
    EXPECT_EQ(app->widescreen, press == 1);
    platform::Message message;
    ASSERT_TRUE(platform::PeekMessage(&message, platform::PeekMode::Remove));
    ASSERT_EQ(message.id, MessageId::Size);
    EXPECT_EQ(message.lParam, platform::MakeSizeParam(640, 480));
    platform::DispatchMessage(message);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, expected[press]) << "press " << press;
  }
  delete app;
}

// On a 1280x1024 desktop, the second SetFullscreen(true) asks for no new mode, and the single
// request is 640x480 at 16 bits, with a popup window at the origin.
TEST_F(MainLoop, FullscreenTwiceChangesTheModeOnceAndLeavingCentresTheWindow) {
  fixture.services.desktop = {1280, 1024};
  RecordingWindow* app = Make({"Fullscreen", 640, 480});
  app->SetFullscreen(true);
  app->SetFullscreen(true);
  EXPECT_TRUE(app->fullscreenActive);
  ASSERT_EQ(fixture.services.modeRequests.size(), 1u);
  EXPECT_EQ(fixture.services.modeRequests[0].width, 640);
  EXPECT_EQ(fixture.services.modeRequests[0].height, 480);
  EXPECT_EQ(fixture.services.modeRequests[0].bitsPerPixel, 16);
  EXPECT_EQ(platform::GetWindowStyle(app->windowHandle), platform::WindowStyle::Popup);
  int x = -1, y = -1;
  platform::GetWindowPos(app->windowHandle, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // One hide of the cursor: one show brings the count back to 0.
  EXPECT_EQ(platform::ShowCursor(true), 0);
  platform::ShowCursor(false);

  // Leaving twice restores the mode once and centres the window at (1280/2 - 640/2, 1024/2 -
  // 480/2) = (320, 272).
  app->SetFullscreen(false);
  app->SetFullscreen(false);
  EXPECT_FALSE(app->fullscreenActive);
  EXPECT_EQ(fixture.services.restoreCount, 1);
  EXPECT_EQ(platform::GetWindowStyle(app->windowHandle), platform::WindowStyle::Overlapped);
  platform::GetWindowPos(app->windowHandle, &x, &y);
  EXPECT_EQ(x, 1280 / 2 - 640 / 2);
  EXPECT_EQ(y, 1024 / 2 - 480 / 2);
  // A hide now returning -1 means the cursor counter had gone back to 0. The next line undoes that
  // hide.
  EXPECT_EQ(platform::ShowCursor(false), -1);
  platform::ShowCursor(true);
  delete app;
}

}  // namespace
