// Frames per second of every scene, drawn lean (the default) and plain, each
// for a while in the demo's own fullscreen window, against the fill limit:
// one textured, lit, blended quad covering the whole viewport, the least
// that still paints every pixel of the picture once with the demo's state.
// A frame here is what the main loop makes of it: pending messages
// dispatched, the scene rendered, the buffers swapped. The machine may be
// busy with other work, so every item is measured in several short rounds,
// interleaved with the others; min, median and max of the rounds are shown,
// the ratios to the fill limit are of medians, and lean against plain is
// the median of the ratios of each round, whose two runs follow each other.
// The processor time each frame took is printed too: on a busy machine it
// tells the work apart from the waiting.
//
// Run it in the assets folder on a screen of the size to measure, so that
// the fullscreen mode is granted:
//   cd assets && xvfb-run -a -s "-screen 0 1280x1024x24" ../build/scene_fps 1280 1024 [seconds per
//   round]

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "demo/cube_demo.h"
#include "frame/display_settings.h"
#include "platform/sound/recording_music_player.h"
#include "platform/window/desktop/swap_interval.h"
#include "platform/window/gl_context.h"
#include "platform/window/message_queue.h"
#include "platform/window/scripted_services.h"
#include "platform/window/window.h"
#include "processor_time.h"
#include "spread.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kDefaultSecondsPerRound = 0.25;
constexpr int kRounds = 9;

struct Scene {
  int order;
  const char* what;
};

// In this order, which is also the order of measuring: the formation
// scenes draw in the colour the item before them left, opaque white after
// scene 4 and translucent green after scene 14; scene 8 in opaque red.
constexpr Scene kScenes[] = {
    {0, "title text"},          {2, "text + lone cube"},   {4, "tumbling cube"},
    {5, "formation, opaque"},   {6, "red text"},           {8, "turntable cube"},
    {10, "two text lines"},     {12, "credit + formation"}, {14, "credit + formation"},
    {1, "formation, translucent"},
};

void DispatchPending() {
  platform::Message message;
  while (platform::PeekMessage(&message, platform::PeekMode::Remove))
    platform::DispatchMessage(message);
}

struct Rate {
  double fps;
  double cpuMsPerFrame;
};

// Frames per second of `draw` followed by a buffer swap, over `seconds`,
// and the processor time each frame took.
template <typename Draw>
Rate Measure(platform::Window* window, double seconds, Draw draw) {
  int frames = 0;
  const double cpuStart = ProcessCpuMs();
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
  return {frames / std::chrono::duration<double>(now - start).count(),
          (ProcessCpuMs() - cpuStart) / frames};
}

// The fill limit: clear, then one quad over the whole viewport with the
// demo's lighting, texturing, blending and depth test, half transparent.
void FullViewportQuad(GLuint texture) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const GLfloat light[4] = {0.0f, 0.0f, 10.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glEnable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glBindTexture(GL_TEXTURE_2D, texture);
  glColor4ub(255, 255, 255, 127);
  glBegin(GL_QUADS);
  glNormal3f(0.0f, 0.0f, 1.0f);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(-1.0f, -1.0f, 0.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(1.0f, -1.0f, 0.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(1.0f, 1.0f, 0.0f);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(-1.0f, 1.0f, 0.0f);
  glEnd();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glFlush();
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

  constexpr int kSceneCount = static_cast<int>(sizeof kScenes / sizeof kScenes[0]);
  std::vector<double> limit, limitCpu;
  std::vector<double> lean[kSceneCount], plain[kSceneCount];
  std::vector<double> leanCpu[kSceneCount], plainCpu[kSceneCount];
  for (int round = 0; round < kRounds; ++round) {
    const Rate quad =
        Measure(demo->windowHandle, seconds, [demo] { FullViewportQuad(demo->cube.textures[0]); });
    limit.push_back(quad.fps);
    limitCpu.push_back(quad.cpuMsPerFrame);
    for (int i = 0; i < kSceneCount; ++i) {
      player.scriptedOrder = kScenes[i].order;
      // Each goes first in every other round, so neither always follows
      // the scene before.
      for (bool plainDrawing : {round % 2 == 1, round % 2 == 0}) {
        demo->SetPlainDrawing(plainDrawing);
        const Rate rate = Measure(demo->windowHandle, seconds, [demo] { demo->Render(); });
        (plainDrawing ? plain[i] : lean[i]).push_back(rate.fps);
        (plainDrawing ? plainCpu[i] : leanCpu[i]).push_back(rate.cpuMsPerFrame);
      }
    }
  }
  demo->SetPlainDrawing(false);
  const Spread fill = SpreadOf(limit);
  std::printf("%d interleaved rounds of %.2f s; frames per second as min / median / max\n", kRounds,
              seconds);
  std::printf("  fill limit (one full-viewport quad) %6.0f / %6.0f / %6.0f\n", fill.min, fill.median,
              fill.max);
  std::printf("  order scene                     lean: min / median / max   of limit"
              "   plain: min / median / max   of limit   lean/plain\n");
  for (int i = 0; i < kSceneCount; ++i) {
    const Spread l = SpreadOf(lean[i]);
    const Spread p = SpreadOf(plain[i]);
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) ratios.push_back(lean[i][round] / plain[i][round]);
    std::printf("  %5d %-22s %10.0f / %6.0f / %6.0f   %7.0f%%   %11.0f / %6.0f / %6.0f   %7.0f%%   %9.2fx\n",
                kScenes[i].order, kScenes[i].what, l.min, l.median, l.max, 100.0 * l.median / fill.median,
                p.min, p.median, p.max, 100.0 * p.median / fill.median, SpreadOf(ratios).median);
  }
  std::printf("processor time per frame (this process, all threads), median ms; "
              "unlike frame rates, little touched by other work on the machine\n");
  std::printf("  fill limit (one full-viewport quad) %6.2f\n", SpreadOf(limitCpu).median);
  std::printf("  order scene                         lean    plain   plain/lean\n");
  for (int i = 0; i < kSceneCount; ++i) {
    const double l = SpreadOf(leanCpu[i]).median;
    const double p = SpreadOf(plainCpu[i]).median;
    std::printf("  %5d %-22s %12.2f %8.2f %11.2fx\n", kScenes[i].order, kScenes[i].what, l, p, p / l);
  }
  delete demo;
  return 0;
}
