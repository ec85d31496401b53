// Start-up time of the demo from the setup dialog's OK to the first frame
// on screen, split into its parts: the window with its context and display
// mode, the player's sound output, the six textures, the outline font, the
// module (load and start), and the first frame.
//
// Init loads textures, font and module in one go; the player's LoadSong marks
// where the music step begins. Textures and font are then built once more on
// their own (files now cached) to split the time before it.
//
// Run it in the assets folder, where the default fullscreen mode is granted:
//   cd assets && xvfb-run -a -s "-screen 0 640x480x16" ../build/startup_time

#include <chrono>
#include <cstdio>

#include "demo/cube_demo.h"
#include "demo/outline_font.h"
#include "demo/textured_cube.h"
#include "frame/display_settings.h"
#include "platform/gl_context.h"
#include "platform/message_queue.h"
#include "platform/recording_music_player.h"

namespace {

using Clock = std::chrono::steady_clock;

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

}  // namespace

int main() {
  TimingPlayer player(platform::CurrentMusicPlayer());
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

  // The two loading steps before the music, once more each on their own.
  const auto texturesStart = Clock::now();
  {
    TexturedCube cube;
    cube.LoadTextures("di03.bmp", "de04.bmp", "ze05.bmp", "re07.bmp", "va08.bmp", "du09.bmp");
  }
  const auto fontStart = Clock::now();
  delete new OutlineFont(demo->windowHandle, "Impact", false, true, true, 0.0f, 0.1f, 255, 0);
  const auto fontEnd = Clock::now();

  const double beforeMusic = Ms(constructed, player.loadStarted);
  const double texturesAlone = Ms(texturesStart, fontStart);
  const double fontAlone = Ms(fontStart, fontEnd);
  std::printf("dialog OK to first frame        %8.1f ms\n", Ms(ok, firstFrame));
  std::printf("  window, context, mode          %8.1f ms\n", Ms(ok, constructed) - player.initMs);
  std::printf("  player's sound output         %8.1f ms\n", player.initMs);
  std::printf(
      "  GL state, textures and font   %8.1f ms  (alone, cached: textures %.1f, font %.1f)\n",
      beforeMusic, texturesAlone, fontAlone);
  std::printf("  module load and start         %8.1f ms\n",
              Ms(player.loadStarted, player.songStarted));
  std::printf("  rest of Init                  %8.1f ms\n", Ms(player.songStarted, initialised));
  std::printf("  first frame (render and swap) %8.1f ms\n", Ms(initialised, firstFrame));
  delete demo;
  return 0;
}
