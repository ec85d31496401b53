// The ways the frame ends the process or runs down after an error, each in
// a child process of its own.

#include <gtest/gtest.h>

#include <cstdlib>

#include "frame/entry_point.h"
#include "platform/window/message_queue.h"
#include "support/recording_window.h"

namespace {

// Each test runs its body in a death-test child and matches both the exit code and the text the
// frame writes to standard error.
class FrameErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    // The threadsafe style runs the child by re-executing the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Messages are echoed to standard error so that EXPECT_EXIT's pattern can see them.
    fixture.services.echoToStderr = true;
  }

  FrameFixture fixture;
  std::vector<std::string> log;
};

// Registering a second window class under the same title is fatal, and the process exits with code
// 1.
TEST_F(FrameErrors, ASecondWindowWithTheSameTitleEndsTheProcessWithCodeOne) {
  EXPECT_EXIT(
      {
        new RecordingWindow(&log, {"Twice"});
        new RecordingWindow(&log, {"Twice"});
      },
      ::testing::ExitedWithCode(1), "Error: Failed To Register The Window Class.");
}

TEST_F(FrameErrors, WithoutADisplayWindowCreationFailsOnStandardError) {
  EXPECT_EXIT(
      {
        platform::Install(nullptr);  // the real boxes: standard error without a display
        unsetenv("DISPLAY");
        new RecordingWindow(&log, {"Headless"});
      },
      ::testing::ExitedWithCode(1), "Error: Window Creation Error.");
}

// With currentWindow cleared, dispatching a message to a live handle finds no object to route it
// to.
TEST_F(FrameErrors, AMessageWithNoWindowObjectEndsTheProcess) {
  EXPECT_EXIT(
      {
        auto* window = new RecordingWindow(&log, {"Orphan"});
        currentWindow = nullptr;
        platform::DispatchMessage({window->windowHandle, platform::MessageId::Paint, 0, 0});
      },
      ::testing::ExitedWithCode(1), "Error: Oh no! Pointer error.");
}

// The missing context is reported, yet RunApplication still returns 0. The pattern then expects
// the log's first entry, Init, followed by a literal '|'.
TEST_F(FrameErrors, AContextThatCannotBeMadeIsReportedAndTheProgramRunsDown) {
  EXPECT_EXIT(
      {
        // No OpenGL library: no pixel format can be found.
        setenv("SDL_VIDEO_GL_DRIVER", "/nonexistent/libGL.so.1", 1);
        setenv("SDL_OPENGL_LIBRARY", "/nonexistent/libGL.so.1", 1);
        auto* window = new RecordingWindow(&log, {"No context"});
        const int code = RunApplication(window);
        std::fprintf(stderr, "%s|", log.front().c_str());
        std::exit(code);
      },
      ::testing::ExitedWithCode(0), "Error: Can't Find A Suitable PixelFormat.\nInit\\|");
}

// The first window switches to fullscreen. The duplicate title then triggers the fatal path, which
// must restore the display mode after printing its message.
TEST_F(FrameErrors, AFatalErrorWhileFullscreenRestoresTheDisplayMode) {
  EXPECT_EXIT(
      {
        new RecordingWindow(&log, {"Fatal fullscreen", 640, 480, 16, true});
        new RecordingWindow(&log, {"Fatal fullscreen"});
      },
      ::testing::ExitedWithCode(1), "Failed To Register The Window Class.\ndisplay mode restored");
}

// Every Idle posts Quit, so the close handling never runs. The mode is restored only at process
// exit, after the loop has ended.
TEST_F(FrameErrors, AQuitThatBypassesTheCloseHandlingStillRestoresTheDisplayModeAtExit) {
  EXPECT_EXIT(
      {
        auto* window = new RecordingWindow(&log, {"Quit fullscreen", 640, 480, 16, true});
        window->onIdle = [](RecordingWindow& self, int) {
          platform::PostMessage(self.windowHandle, platform::MessageId::Quit, 0, 0);
        };
        const int code = RunApplication(window);
        std::fprintf(stderr, "loop ended\n");
        std::exit(code);
      },
      ::testing::ExitedWithCode(0), "loop ended\ndisplay mode restored");
}

}  // namespace
