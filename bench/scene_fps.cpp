// Frames per second of every scene, each drawn for a while in the demo's
// own fullscreen window, against a bare clear-and-swap loop in the same
// window. A frame here is what the main loop makes of it: pending messages
// dispatched, the scene rendered, the buffers swapped. The machine may be
// busy with other work, so every item is measured in several short rounds,
// interleaved with the others, and the best round counts.
//
// Run it in the assets folder on a screen of the size to measure, so that
// the fullscreen mode is granted:
//   cd assets && xvfb-run -a -s "-screen 0 1280x1024x24" ../build/scene_fps 1280 1024 [seconds per
//   scene]

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "demo/cube_demo.h"
#include "frame/display_settings.h"
#include "platform/window/gl_context.h"
#include "platform/window/message_queue.h"
#include "platform/sound/recording_music_player.h"
#include "platform/window/scripted_services.h"
#include "platform/window/window.h"
#include "platform/window/swap_interval.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kDefaultSecondsPerRound = 1.0;
constexpr int kRounds = 5;

struct Scene {
  int order;
  const char* what;
};

constexpr Scene kScenes[] = {
    {0, "title text"},          {2, "text + lone cube"},
    {4, "tumbling cube"},       {6, "red text"},
    {8, "turntable cube"},      {10, "two text lines"},
    {12, "credit + formation"}, {14, "credit + formation"},
    {1, "default formation"},
};

void DispatchPending() {
  platform::Message message;
  while (platform::PeekMessage(&message, platform::PeekMode::Remove))
    platform::DispatchMessage(message);
}

// Frames per second of `draw` followed by a buffer swap, over `seconds`.
template <typename Draw>
double Measure(platform::Window* window, double seconds, Draw draw) {
  int frames = 0;
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration<double>(seconds);
  Clock::time_point now;
  do {
    DispatchPending();
    draw();
    platform::SwapBuffers(window);
    ++frames;
    now = Clock::now();
  } while (now < end);
  return frames / std::chrono::duration<double>(now - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // Frames as fast as drawing allows, whatever the display's refresh.
  setenv(platform::kSwapIntervalVariable, "0", 1);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s width height [seconds per round]\n", argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  const double seconds = argc > 3 ? std::atof(argv[3]) : kDefaultSecondsPerRound;

  // A refused mode is answered "stay windowed" instead of waiting for a click.
  platform::ScriptedServices services;
  services.answers = {platform::MessageAnswer::Yes};
  platform::ScopedServices scopedServices(services);
  platform::RecordingMusicPlayer player(platform::CurrentMusicPlayer());
  platform::ScopedMusicPlayer scopedPlayer(player);

  auto* demo = new CubeDemo(DisplaySettings{width, height, 24, true});
  demo->Init();
  DispatchPending();
  // The services were scripted for the dialog only; the scenes need the clock.
  platform::Install(nullptr);
  int clientWidth = 0, clientHeight = 0;
  platform::GetClientSize(demo->windowHandle, &clientWidth, &clientHeight);
  std::printf("%dx%d %s (client %dx%d), %s\n", width, height,
              demo->fullscreenActive ? "fullscreen" : "windowed", clientWidth, clientHeight,
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  constexpr int kItems = 1 + static_cast<int>(sizeof kScenes / sizeof kScenes[0]);
  double best[kItems] = {};
  for (int round = 0; round < kRounds; ++round) {
    const double bare = Measure(demo->windowHandle, seconds, [] {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glFlush();
    });
    if (bare > best[0]) best[0] = bare;
    for (int i = 1; i < kItems; ++i) {
      player.scriptedOrder = kScenes[i - 1].order;
      const double fps = Measure(demo->windowHandle, seconds, [demo] { demo->Render(); });
      if (fps > best[i]) best[i] = fps;
    }
  }
  std::printf("  bare clear-and-swap          %8.1f fps\n", best[0]);
  for (int i = 1; i < kItems; ++i) {
    std::printf("  order %2d %-20s %8.1f fps  (%3.0f%% of bare)\n", kScenes[i - 1].order,
                kScenes[i - 1].what, best[i], 100.0 * best[i] / best[0]);
  }
  delete demo;
  return 0;
}
