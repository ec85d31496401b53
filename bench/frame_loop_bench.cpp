// The frame's own loop against a bare SDL loop that only clears and swaps
// at the same size: with the frame drawing only a clear too, the ratio is
// the loop's own cost (goal: at least 0.95). The default scene through the
// same loop is shown beside them, for scale. Run under a display
// (xvfb-run -a works); prints min, median and max of interleaved rounds and
// the ratios of the medians.

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame/entry_point.h"
#include "frame/gl_window.h"
#include "platform/window/desktop/swap_interval.h"
#include "platform/window/gl_context.h"
#include "platform/window/message_queue.h"
#include "spread.h"

namespace {

constexpr int kWidth = 640;                        // pixels
constexpr int kHeight = 480;
constexpr std::chrono::milliseconds kRunTime{1000};
constexpr int kRounds = 7;  // the three loops take turns, so a busy machine slows all alike

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double BareSdlFramesPerSecond() {
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                        SDL_WINDOW_OPENGL);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  SDL_GL_SetSwapInterval(0);
  long frames = 0;
  const Clock::time_point start = Clock::now();
  while (Clock::now() - start < kRunTime) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    ++frames;
  }
  const double elapsed = Seconds(Clock::now() - start);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  return frames / elapsed;
}

// The default scene (or only a clear, to show the loop's own cost), ended
// by a posted quit once the run time is up.
class TimedWindow : public GlWindow {
 public:
  TimedWindow(const char* title, bool clearOnly)
      : GlWindow(kWidth, kHeight, title, 16, 16, false, true), clearOnly(clearOnly) {}
  void Shutdown() override {}
  void Render() override {
    if (clearOnly)
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    else
      GlWindow::Render();
  }
  void Idle() override {
    GlWindow::Idle();
    if (Clock::now() - start >= kRunTime) platform::PostMessage(windowHandle, platform::MessageId::Quit, 0, 0);
  }
  bool clearOnly;
  Clock::time_point start = Clock::now();
};

double FrameLoopFramesPerSecond(const char* title, bool clearOnly) {
  auto* window = new TimedWindow(title, clearOnly);
  platform::Window* handle = window->windowHandle;
  window->start = Clock::now();
  const Clock::time_point start = window->start;
  RunApplication(window);
  const double elapsed = Seconds(Clock::now() - start);
  const double fps = platform::PresentedFrames(handle) / elapsed;
  platform::DiscardWindow(handle);
  platform::UnregisterWindowClass(title);
  platform::ClearMessageQueue();
  return fps;
}

}  // namespace

int main() {
  // Frames as fast as drawing allows, whatever the display's refresh.
  setenv(platform::kSwapIntervalVariable, "0", 1);
  std::vector<double> bareRuns, sceneRuns, clearRuns;
  for (int round = 0; round < kRounds; ++round) {
    bareRuns.push_back(BareSdlFramesPerSecond());
    sceneRuns.push_back(FrameLoopFramesPerSecond("Frame loop, default scene", false));
    clearRuns.push_back(FrameLoopFramesPerSecond("Frame loop, clear only", true));
  }
  const Spread bare = SpreadOf(bareRuns);
  const Spread clearOnly = SpreadOf(clearRuns);
  const Spread scene = SpreadOf(sceneRuns);
  std::printf("%d interleaved rounds of %lld ms each, %dx%d; frames/s as min / median / max\n",
              kRounds, static_cast<long long>(kRunTime.count()), kWidth, kHeight);
  std::printf("bare SDL loop, clear + swap:  %7.1f / %7.1f / %7.1f\n", bare.min, bare.median,
              bare.max);
  std::printf("frame loop, clear + swap:     %7.1f / %7.1f / %7.1f  ratio %.3f (goal >= 0.95)\n",
              clearOnly.min, clearOnly.median, clearOnly.max, clearOnly.median / bare.median);
  std::printf("frame loop, default scene:    %7.1f / %7.1f / %7.1f  ratio %.3f (drawing included)\n",
              scene.min, scene.median, scene.max, scene.median / bare.median);
  return 0;
}
