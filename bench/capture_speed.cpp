// Capture speed of rozeva-capture's loop on this machine: frames per second
// at 1280x720 and 640x360, and the share of each frame spent drawing it
// (until the renderer is done), reading it back, and encoding it, once as
// PNG files and once down the pipe into ffmpeg's H.264 (when installed).
// ffmpeg encodes on its own threads alongside; its share here is the time
// the loop waits for it to take a frame.
//
// The frames are spread evenly over the whole demo at 60 frames per second,
// so every scene counts for its length. Run it in the assets folder:
//   cd assets && xvfb-run -a -s "-screen 0 1280x1024x24" ../build/capture_speed [frames per run]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "capture/demo_stage.h"
#include "capture/ffmpeg_pipe.h"
#include "capture/frame_clock.h"
#include "capture/music_score.h"
#include "capture/png_file.h"
#include "capture/wav_writer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFps = 60;
constexpr int kDefaultFrames = 240;
constexpr double kWholeDemoSeconds = 3600.0;

struct Size {
  int width;
  int height;
};
constexpr Size kSizes[] = {{1280, 720}, {640, 360}};

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

enum class Encoder { Png, Ffmpeg };

void Measure(capture::DemoStage& stage, const capture::MusicScore& score, Size size, int frames,
             Encoder encoder, const std::string& ffmpeg, const fs::path& scratch) {
  const capture::FrameClock clock{kFps};
  capture::FfmpegPipe pipe;
  const fs::path video = scratch / "bench.mp4";
  if (encoder == Encoder::Ffmpeg) {
    // Silence of the right length: the audio is not what is measured.
    capture::WavWriter wav;
    wav.Open((scratch / "bench.wav").string(), 44100);
    std::vector<float> silence(2 * 44100 / kFps * frames, 0.0f);
    wav.Append(silence.data(), 44100 / kFps * frames);
    wav.Close();
    pipe.Start(ffmpeg, capture::EncodeArguments({size.width, size.height, kFps},
                                                (scratch / "bench.wav").string(), video.string()));
  }
  double render = 0.0, readback = 0.0, encode = 0.0;
  std::vector<std::uint8_t> rgb;
  const auto start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    const std::int64_t k = score.EndFrame() * i / frames;
    auto t = Clock::now();
    stage.Draw(score.orders[k], clock.TickAt(k), static_cast<std::int32_t>(k + 1));
    render += Since(t);
    t = Clock::now();
    stage.ReadBack(&rgb);
    readback += Since(t);
    t = Clock::now();
    if (encoder == Encoder::Png)
      capture::WritePng((scratch / ("f" + std::to_string(i % 8) + ".png")).string(), size.width,
                        size.height, rgb);
    else
      pipe.Write(rgb);
    encode += Since(t);
  }
  if (encoder == Encoder::Ffmpeg) {
    const auto t = Clock::now();
    pipe.Finish();  // the frames ffmpeg still holds
    encode += Since(t);
  }
  const double total = Since(start);
  std::printf("  %4dx%-4d %-6s %6.1f fps  %6.1f ms/frame: render %3.0f%%  read back %3.0f%%  encode %3.0f%%\n",
              size.width, size.height, encoder == Encoder::Png ? "PNG" : "H.264", frames / total,
              1000.0 * total / frames, 100.0 * render / total, 100.0 * readback / total,
              100.0 * encode / total);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : kDefaultFrames;
  if (frames <= 0) {
    std::fprintf(stderr, "usage: %s [frames per run]\n", argv[0]);
    return 2;
  }
  const fs::path scratch = fs::temp_directory_path() / ("capture_speed-" + std::to_string(getpid()));
  fs::create_directories(scratch);

  capture::DemoStage stage;
  std::string error;
  if (!stage.Open(kSizes[0].width, kSizes[0].height, &error) || !stage.MusicLoaded()) {
    std::fprintf(stderr, "capture_speed: %s (run it in the assets folder)\n",
                 error.empty() ? "no music module" : error.c_str());
    return 1;
  }
  const auto scoring = Clock::now();
  const capture::MusicScore score =
      capture::ScoreFrames(stage.player(), stage.module(), capture::FrameClock{kFps}, 0,
                           capture::FrameClock{kFps}.FirstFrameFrom(kWholeDemoSeconds), nullptr);
  std::printf("music pass: %lld frames (%.1f s of demo) scored in %.2f s\n",
              static_cast<long long>(score.EndFrame()), score.EndFrame() / double(kFps),
              Since(scoring));
  std::printf("%d frames per run, spread over the demo\n", frames);

  const std::string ffmpeg = capture::FindFfmpeg();
  for (const Size& size : kSizes) {
    if (!stage.SetSize(size.width, size.height, &error)) {
      std::fprintf(stderr, "capture_speed: %s\n", error.c_str());
      return 1;
    }
    Measure(stage, score, size, frames, Encoder::Png, ffmpeg, scratch);
    if (!ffmpeg.empty()) Measure(stage, score, size, frames, Encoder::Ffmpeg, ffmpeg, scratch);
  }
  fs::remove_all(scratch);
  return 0;
}
