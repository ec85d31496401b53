// Peak memory (maximum resident set) of a full run of the demo against a
// bare SDL OpenGL window that only clears and swaps, each in a process of
// its own. The demo runs as the program does after the setup dialog: Init,
// the message and frame loop until order 15 posts the quit, teardown.
// With --quick the orders are stepped every half second instead of waiting
// for the music (every scene is still drawn; the module still plays).
// With --in-process the demo alone runs in this very process, so that a heap
// profiler that does not follow forks sees it (heaptrack, massif).
//
//   cd assets && xvfb-run -a -s "-screen 0 640x480x16" ../build/peak_memory [--quick] [--in-process]

#include <GL/gl.h>
#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "demo/cube_demo.h"
#include "frame/display_settings.h"
#include "frame/entry_point.h"
#include "platform/sound/recording_music_player.h"
#include "platform/window/desktop/swap_interval.h"

namespace {

constexpr int kBareFrames = 600;
constexpr int kQuickOrderMs = 500;

int BareWindow() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (window == nullptr) return 1;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) return 1;
  for (int i = 0; i < kBareFrames; ++i) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

// Steps through the orders by the clock instead of by the music.
class SteppingPlayer : public platform::RecordingMusicPlayer {
 public:
  using RecordingMusicPlayer::RecordingMusicPlayer;
  int GetOrder(platform::ModuleHandle) override {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() /
                            kQuickOrderMs);
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

int DemoRun(bool quick) {
  SteppingPlayer stepping(platform::CurrentMusicPlayer());
  if (quick) platform::InstallMusicPlayer(&stepping);
  const int status = RunApplication(CubeDemo::Create(DisplaySettings{}));
  platform::InstallMusicPlayer(nullptr);
  return status;
}

// Runs `body` in a child process; returns its peak resident set in KiB.
long PeakKib(const std::function<int()>& body, double* seconds, int* status) {
  const auto start = std::chrono::steady_clock::now();
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) std::_Exit(body());
  rusage usage{};
  int raw = 0;
  wait4(child, &raw, 0, &usage);
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  // Frames as fast as drawing allows, whatever the display's refresh.
  setenv(platform::kSwapIntervalVariable, "0", 1);
  bool quick = false;
  bool inProcess = false;
  for (int i = 1; i < argc; ++i) {
    quick = quick || std::strcmp(argv[i], "--quick") == 0;
    inProcess = inProcess || std::strcmp(argv[i], "--in-process") == 0;
  }
  if (inProcess) return DemoRun(quick);
  double seconds = 0;
  int status = 0;
  const long bare = PeakKib(BareWindow, &seconds, &status);
  std::printf("bare SDL OpenGL window, %d frames: %7.1f MiB peak (exit %d, %.1f s)\n", kBareFrames,
              bare / 1024.0, status, seconds);
  const long demo = PeakKib([quick] { return DemoRun(quick); }, &seconds, &status);
  std::printf("demo, %s run to order 15:  %7.1f MiB peak (exit %d, %.1f s), %+.1f MiB over bare\n",
              quick ? "quick" : "full", demo / 1024.0, status, seconds, (demo - bare) / 1024.0);
  return 0;
}
