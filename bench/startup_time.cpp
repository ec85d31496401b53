// Start-up time of the demo from the setup dialog's OK to the first frame
// on screen, split into its parts: the window with its context and display
// mode, the player's sound output (the part of it on the window thread), the
// six textures, the outline font, the module (load and start), and the first
// frame. Then, off that path: when the sound output was open (it opens on a
// thread of its own) and when the music could first sound (the later of that
// and the song's start). Run it with SDL_AUDIODRIVER unset to see a machine
// without a sound card fall back from ALSA to the silent output. Side by
// side, in turns, the demo with its font built in Init (a plain `new
// CubeDemo`, the way before the font was meshed while the window is made)
// and a bare window opened the same way (the frame's own window with the
// dialog's defaults, whose first frame is a clear); the goal is a demo
// start-up of at most 1.2 x (bare window + module load).
//
// Init loads textures, font and module in one go; the player's LoadSong marks
// where the music step begins. Textures and font are then built once more on
// their own (files now cached) to split the time before it. Init does
// nothing after the music.
//
// Run it in the assets folder, where the default fullscreen mode is granted:
//   cd assets && xvfb-run -a -s "-screen 0 640x480x16" ../build/startup_time [rounds, default 7]

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <GL/gl.h>

#include "demo/cube_demo.h"
#include "demo/outline_font.h"
#include "demo/textured_cube.h"
#include "frame/display_settings.h"
#include "frame/entry_point.h"
#include "frame/gl_window.h"
#include "platform/sound/desktop/openmpt_music_player.h"
#include "platform/sound/recording_music_player.h"
#include "platform/window/desktop/swap_interval.h"
#include "platform/window/gl_context.h"
#include "platform/window/message_queue.h"
#include "processor_time.h"
#include "spread.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 7;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Notes when Init reaches the music and when the module has started.
class TimingPlayer : public platform::RecordingMusicPlayer {
 public:
  using RecordingMusicPlayer::RecordingMusicPlayer;
  bool Init(int mixRate, int channels, unsigned flags) override {
    const auto start = Clock::now();
    const bool ready = RecordingMusicPlayer::Init(mixRate, channels, flags);
    initMs = Ms(start, Clock::now());
    return ready;
  }
  platform::ModuleHandle LoadSong(const char* fileName) override {
    loadStarted = Clock::now();
    return RecordingMusicPlayer::LoadSong(fileName);
  }
  bool PlaySong(platform::ModuleHandle module) override {
    const bool playing = RecordingMusicPlayer::PlaySong(module);
    songStarted = Clock::now();
    return playing;
  }
  double initMs = 0;
  Clock::time_point loadStarted, songStarted;
};

// The parts of one start-up, in milliseconds, in the order printed.
constexpr int kParts = 13;
constexpr const char* kPartNames[kParts] = {
    "dialog OK to first frame",      "  window, context, mode",         "  player's sound output",
    "  GL state, textures and font", "    textures alone (cached)",     "    font built in place (cached)",
    "  module load and start",       "  first frame (render and swap)", "processor time, OK to frame",
    "dialog OK to sound output open", "dialog OK to music sounding",    "    font in Init, less textures",
    "window thread's processor time",
};
constexpr int kThreadPart = 12;
constexpr int kProcessorPart = 8;

// What the main loop does first: the pending messages, then a frame drawn
// and presented.
void ShowFirstFrame(GlWindow* window) {
  platform::Message message;
  while (platform::PeekMessage(&message, platform::PeekMode::Remove))
    platform::DispatchMessage(message);
  window->Render();
  platform::SwapBuffers(window->windowHandle);
}

// One start-up in this process: the demo as the entry point makes it, or,
// with the font built in place, as a plain `new CubeDemo` makes it (the
// font's face looked up and its glyphs meshed during Init, as before).
void StartUpWith(bool fontAhead, double parts[kParts]) {
  platform::MusicPlayer& realPlayer = platform::CurrentMusicPlayer();
  TimingPlayer player(realPlayer);
  platform::ScopedMusicPlayer scopedPlayer(player);

  const double cpuAtOk = ProcessCpuMs();
  const double threadAtOk = ThreadCpuMs();
  const auto ok = Clock::now();
  // The dialog's defaults.
  auto* demo = fontAhead ? CubeDemo::Create(DisplaySettings{}) : new CubeDemo(DisplaySettings{});
  const auto constructed = Clock::now();
  demo->Init();
  const auto initialised = Clock::now();
  ShowFirstFrame(demo);
  const auto firstFrame = Clock::now();
  const double cpuAtFrame = ProcessCpuMs();
  const double threadAtFrame = ThreadCpuMs();
  auto outputOpen = firstFrame;
  if (auto* mixer = dynamic_cast<platform::OpenMptMusicPlayer*>(&realPlayer))
    outputOpen = Clock::time_point(std::chrono::nanoseconds(mixer->outputReadyNs()));

  // The two loading steps before the music, once more each on their own.
  const auto texturesStart = Clock::now();
  {
    TexturedCube cube;
    cube.LoadTextures("di03.bmp", "de04.bmp", "ze05.bmp", "re07.bmp", "va08.bmp", "du09.bmp");
  }
  const auto fontStart = Clock::now();
  delete new OutlineFont(demo->windowHandle, "Impact", false, true, true, 0.0f, 0.1f, 255, 0);
  const auto fontEnd = Clock::now();

  parts[0] = Ms(ok, firstFrame);
  parts[1] = Ms(ok, constructed) - player.initMs;
  parts[2] = player.initMs;
  parts[3] = Ms(constructed, player.loadStarted);
  parts[4] = Ms(texturesStart, fontStart);
  parts[5] = Ms(fontStart, fontEnd);
  parts[6] = Ms(player.loadStarted, player.songStarted);
  parts[7] = Ms(initialised, firstFrame);
  parts[kProcessorPart] = cpuAtFrame - cpuAtOk;
  parts[kThreadPart] = threadAtFrame - threadAtOk;
  parts[9] = Ms(ok, outputOpen);
  parts[10] = Ms(ok, std::max(outputOpen, player.songStarted));
  // Init's font step takes what was meshed while the window was made.
  parts[11] = parts[3] - parts[4];
  delete demo;
}

void StartUp(double parts[kParts]) { StartUpWith(true, parts); }
void StartUpFontInInit(double parts[kParts]) { StartUpWith(false, parts); }

// The frame's window with nothing of the demo: no player, no textures, no
// font, no module; its first frame only clears.
class BareWindow : public GlWindow {
 public:
  explicit BareWindow(const DisplaySettings& settings)
      : GlWindow(settings.width, settings.height, kProgramTitle, settings.bitsPerPixel,
                 settings.bitsPerPixel, settings.fullscreen, true) {}
  void Shutdown() override {}
  void Render() override {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
  }
};

void BareStartUp(double parts[kParts]) {
  const double cpuAtOk = ProcessCpuMs();
  const double threadAtOk = ThreadCpuMs();
  const auto ok = Clock::now();
  auto* window = new BareWindow(DisplaySettings{});
  const auto constructed = Clock::now();
  ShowFirstFrame(window);
  const auto firstFrame = Clock::now();
  const double cpuAtFrame = ProcessCpuMs();
  for (int part = 0; part < kParts; ++part) parts[part] = 0;
  parts[kProcessorPart] = cpuAtFrame - cpuAtOk;
  parts[kThreadPart] = ThreadCpuMs() - threadAtOk;
  parts[0] = Ms(ok, firstFrame);
  parts[1] = Ms(ok, constructed);
  parts[7] = Ms(constructed, firstFrame);
  delete window;
}

// One start-up in a child process of its own (one window per process).
bool RunChild(void (*startUp)(double[kParts]), std::array<double, kParts>* parts) {
  int channel[2];
  if (pipe(channel) != 0) return false;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    double values[kParts];
    startUp(values);
    const bool written = write(channel[1], values, sizeof values) == sizeof values;
    std::_Exit(written ? 0 : 1);
  }
  close(channel[1]);
  const bool complete = read(channel[0], parts->data(), sizeof(double) * kParts) ==
                        static_cast<ssize_t>(sizeof(double) * kParts);
  close(channel[0]);
  waitpid(child, nullptr, 0);
  return complete;
}

Spread SpreadOf(const std::vector<std::array<double, kParts>>& runs, int part) {
  std::vector<double> values;
  for (const auto& run : runs) values.push_back(run[part]);
  return ::SpreadOf(values);
}

}  // namespace

// The demo, the demo with its font built in Init and the bare window take
// turns, each start-up in a process of its own; the machine may be busy, so
// min, median and max of the runs are shown.
int main(int argc, char** argv) {
  // Frames as fast as drawing allows, whatever the display's refresh.
  setenv(platform::kSwapIntervalVariable, "0", 1);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRuns;
  std::vector<std::array<double, kParts>> runs, inInitRuns, bareRuns;
  for (int run = 0; run < rounds; ++run) {
    std::array<double, kParts> parts{};
    if (RunChild(StartUp, &parts)) runs.push_back(parts);
    if (RunChild(StartUpFontInInit, &parts)) inInitRuns.push_back(parts);
    if (RunChild(BareStartUp, &parts)) bareRuns.push_back(parts);
  }
  if (runs.empty() || inInitRuns.empty() || bareRuns.empty()) return 1;
  std::printf("%zu start-ups of each, interleaved   demo: min   median      max"
              "   font built in Init: min   median      max (ms)\n",
              runs.size());
  for (int part = 0; part < kParts; ++part) {
    const Spread d = SpreadOf(runs, part);
    const Spread f = SpreadOf(inInitRuns, part);
    std::printf("%-34s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", kPartNames[part], d.min, d.median,
                d.max, f.min, f.median, f.max);
  }
  const Spread bare = SpreadOf(bareRuns, 0);
  const Spread bareWindow = SpreadOf(bareRuns, 1);
  const Spread bareFrame = SpreadOf(bareRuns, 7);
  std::printf("bare window, OK to first frame     %8.1f %8.1f %8.1f\n", bare.min, bare.median, bare.max);
  std::printf("  window, context, mode            %8.1f %8.1f %8.1f\n", bareWindow.min,
              bareWindow.median, bareWindow.max);
  std::printf("  first frame (clear and swap)     %8.1f %8.1f %8.1f\n", bareFrame.min,
              bareFrame.median, bareFrame.max);
  const Spread bareCpu = SpreadOf(bareRuns, kProcessorPart);
  std::printf("processor time, OK to frame        %8.1f %8.1f %8.1f\n", bareCpu.min, bareCpu.median,
              bareCpu.max);
  const Spread bareThread = SpreadOf(bareRuns, kThreadPart);
  std::printf("window thread's processor time     %8.1f %8.1f %8.1f\n", bareThread.min,
              bareThread.median, bareThread.max);
  const auto ratios = [&](const char* name, const std::vector<std::array<double, kParts>>& demo) {
    const double module = SpreadOf(demo, 6).median;
    std::printf("%s / (bare window + module load): medians %.2f, minimums %.2f (goal <= 1.2);"
                " processor time %.2f, window thread's %.2f\n",
                name, SpreadOf(demo, 0).median / (bare.median + module),
                SpreadOf(demo, 0).min / (bare.min + SpreadOf(demo, 6).min),
                SpreadOf(demo, kProcessorPart).median / (bareCpu.median + module),
                SpreadOf(demo, kThreadPart).median / (bareThread.median + module));
  };
  ratios("demo", runs);
  ratios("font built in Init", inInitRuns);
  return 0;
}
