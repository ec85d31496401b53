// Frames per second of every scene, each drawn for a while in a window of
// the given size, against a bare clear-and-swap loop in the same window.
// Runs 640x480 and 1280x1024, each in a process of its own (one demo window
// per process). Run it in the assets folder, on a screen of at least
// 1280x1024:
//   cd assets && xvfb-run -a -s "-screen 0 1280x1024x24" ../build/scene_fps [seconds per scene]

#include <GL/gl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "demo/cube_demo.h"
#include "frame/display_settings.h"
#include "platform/recording_music_player.h"
#include "platform/window.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Scene {
  int order;
  const char* what;
};

constexpr Scene kScenes[] = {
    {0, "title text"},     {2, "text + cube"},   {4, "tumbling cube"},
    {6, "red text"},       {8, "turntable cube"}, {10, "two text lines"},
    {12, "credit + formation"}, {14, "credit + formation"}, {1, "default formation"},
};

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{640, 480}, {1280, 1024}};

// Frames per second of `frame` followed by a buffer swap, over `seconds`.
template <typename Frame>
double Measure(platform::Window* window, double seconds, Frame frame) {
  int frames = 0;
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration<double>(seconds);
  Clock::time_point now;
  do {
    frame();
    platform::SwapBuffers(window);
    ++frames;
    now = Clock::now();
  } while (now < end);
  return frames / std::chrono::duration<double>(now - start).count();
}

int RunSize(Size size, double seconds) {
  platform::RecordingMusicPlayer player(platform::CurrentMusicPlayer());
  platform::InstallMusicPlayer(&player);
  CubeDemo demo(DisplaySettings{size.width, size.height, 24, false});
  demo.Init();

  const double bare = Measure(demo.windowHandle, seconds, [] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
  });
  std::printf("%dx%d  bare clear-and-swap: %8.1f fps\n", size.width, size.height, bare);
  for (const Scene& scene : kScenes) {
    player.scriptedOrder = scene.order;
    const double fps = Measure(demo.windowHandle, seconds, [&] { demo.Render(); });
    std::printf("%dx%d  order %2d %-20s %8.1f fps  (%4.0f%% of bare)\n", size.width, size.height,
                scene.order, scene.what, fps, 100.0 * fps / bare);
  }
  std::fflush(stdout);
  platform::InstallMusicPlayer(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  for (const Size& size : kSizes) {
    const pid_t child = fork();
    if (child == 0) std::_Exit(RunSize(size, seconds));
    int status = 0;
    waitpid(child, &status, 0);
  }
  return 0;
}
