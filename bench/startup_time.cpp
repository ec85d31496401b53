// Start-up time of the demo from the setup dialog's OK to the first frame
// on screen, split into its parts: the window with its context and display
// mode, the player's sound output (the part of it on the window thread), the
// six textures, the outline font, the module (load and start), and the first
// frame. Then, off that path: when the sound output was open (it opens on a
// thread of its own) and when the music could first sound (the later of that
// and the song's start). Run it with SDL_AUDIODRIVER unset to see a machine
// without a sound card fall back from ALSA to the silent output.
//
// Init loads textures, font and module in one go; the player's LoadSong marks
// where the music step begins. Textures and font are then built once more on
// their own (files now cached) to split the time before it. Init does
// nothing after the music.
//
// Run it in the assets folder, where the default fullscreen mode is granted:
//   cd assets && xvfb-run -a -s "-screen 0 640x480x16" ../build/startup_time

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

#include "demo/cube_demo.h"
#include "demo/outline_font.h"
#include "demo/textured_cube.h"
#include "frame/display_settings.h"
#include "platform/window/gl_context.h"
#include "platform/window/message_queue.h"
#include "platform/sound/openmpt_music_player.h"
#include "platform/sound/recording_music_player.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 9;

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
constexpr int kParts = 10;
constexpr const char* kPartNames[kParts] = {
    "dialog OK to first frame",      "  window, context, mode",         "  player's sound output",
    "  GL state, textures and font", "    textures alone (cached)",     "    font alone (cached)",
    "  module load and start",       "  first frame (render and swap)", "dialog OK to sound output open",
    "dialog OK to music sounding",
};

// One start-up in this process: the demo as the entry point makes it.
void StartUp(double parts[kParts]) {
  platform::MusicPlayer& realPlayer = platform::CurrentMusicPlayer();
  TimingPlayer player(realPlayer);
  platform::ScopedMusicPlayer scopedPlayer(player);

  const auto ok = Clock::now();
  auto* demo = new CubeDemo(DisplaySettings{});  // the dialog's defaults
  const auto constructed = Clock::now();
  demo->Init();
  const auto initialised = Clock::now();
  platform::Message message;
  while (platform::PeekMessage(&message, platform::PeekMode::Remove))
    platform::DispatchMessage(message);
  demo->Render();
  platform::SwapBuffers(demo->windowHandle);
  const auto firstFrame = Clock::now();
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
  parts[8] = Ms(ok, outputOpen);
  parts[9] = Ms(ok, std::max(outputOpen, player.songStarted));
  delete demo;
}

}  // namespace

// Each start-up runs in a child process of its own (one window per
// process); the machine may be busy, so the best and the median of the runs
// are shown.
int main() {
  std::vector<std::array<double, kParts>> runs;
  for (int run = 0; run < kRuns; ++run) {
    int channel[2];
    if (pipe(channel) != 0) return 1;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      double parts[kParts];
      StartUp(parts);
      const bool written = write(channel[1], parts, sizeof parts) == sizeof parts;
      std::_Exit(written ? 0 : 1);
    }
    close(channel[1]);
    std::array<double, kParts> parts{};
    const bool complete = read(channel[0], parts.data(), sizeof(double) * kParts) ==
                          static_cast<ssize_t>(sizeof(double) * kParts);
    close(channel[0]);
    waitpid(child, nullptr, 0);
    if (complete) runs.push_back(parts);
  }
  if (runs.empty()) return 1;
  std::printf("%zu start-ups                          best   median     max (ms)\n", runs.size());
  for (int part = 0; part < kParts; ++part) {
    std::vector<double> values;
    for (const auto& run : runs) values.push_back(run[part]);
    std::sort(values.begin(), values.end());
    std::printf("%-34s %7.1f %8.1f %7.1f\n", kPartNames[part], values.front(), values[values.size() / 2],
                values.back());
  }
  return 0;
}
