// Capture speed of rozeva-capture on this machine: frames per second at
// 1280x720 and 640x360, as PNG files and as H.264 through ffmpeg (when
// installed), drawn by the same pipeline the program uses: the renderer
// hands each frame to writer threads (one per core compressing PNGs, one
// feeding ffmpeg's pipe) and draws the next meanwhile.
//
// Per run it prints the share of the wall time the renderer spent drawing,
// reading back and waiting for a free buffer (the writers being behind),
// and the writers' side: for PNG how busy the compressing threads were, for
// H.264 how long the pipe was full (ffmpeg busy) and the file size. The
// x264 presets are compared at 1280x720 (speed and size at CRF 18), and the
// old in-line loop (draw, read back, then write, one after the other, x264's
// medium preset) runs alongside as the reference.
//
// Runs are interleaved: each round measures every case once, so a busy
// neighbour on the machine spreads over all of them; min/median/max over
// the rounds. The frames are runs of consecutive frames spread evenly over
// the whole demo at 60 frames per second, so every part of the demo counts
// and the video encoder sees real motion. Run it in the assets folder:
//   cd assets && xvfb-run -a -s "-screen 0 1280x1024x24" ../build/capture_speed [frames per run] [rounds]

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "capture/demo_stage.h"
#include "capture/ffmpeg_pipe.h"
#include "capture/frame_pipeline.h"
#include "capture/png_file.h"
#include "capture/wav_writer.h"
#include "stage/frame_clock.h"
#include "stage/music_score.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFps = 60;
constexpr int kMixRate = 44100;
constexpr int kDefaultFrames = 240;
constexpr int kDefaultRounds = 3;
constexpr int kStretches = 8;  // runs of consecutive frames per measurement
constexpr double kWholeDemoSeconds = 3600.0;
constexpr int kRgbBytes = 3;
constexpr int kPngFilesKept = 8;  // PNG names reused round-robin

struct Size {
  int width;
  int height;
};

enum class Output { Png, Video };

struct Case {
  Size size;
  Output output;
  std::string preset;  // video only
  bool inLine;         // the old loop: no pipeline
  std::string Name() const {
    char name[96];
    std::snprintf(name, sizeof name, "%4dx%-4d %-5s %-9s %-9s", size.width, size.height,
                  output == Output::Png ? "PNG" : "H.264", preset.c_str(),
                  inLine ? "in line" : "pipelined");
    return name;
  }
};

struct Result {
  double fps = 0.0;
  double render = 0.0;    // shares of the wall time, renderer's side
  double readback = 0.0;
  double waiting = 0.0;
  double writers = 0.0;   // PNG: busy share of the writer threads; H.264: pipe full
  double megabytesPerMinute = 0.0;  // H.264 only
  double cpuPerFrame = 0.0;         // seconds of all cores, ffmpeg included
};

// Processor time of this process and of its waited-for children (ffmpeg).
double CpuSeconds() {
  double seconds = 0.0;
  for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    getrusage(who, &usage);
    seconds += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
               1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  }
  return seconds;
}

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The k-th frame of a run: `frames` frames in kStretches runs, evenly spread.
std::int64_t FrameAt(const stage::MusicScore& score, int frames, int i) {
  const int perStretch = std::max(1, frames / kStretches);
  const int stretch = i / perStretch;
  return std::min(score.EndFrame() - 1, score.EndFrame() * stretch / kStretches + i % perStretch);
}

Result Measure(capture::DemoStage& stage, const stage::MusicScore& score, const Case& c,
               int frames, const std::string& ffmpeg, const fs::path& scratch) {
  const stage::FrameClock clock{kFps};
  const fs::path video = scratch / "bench.mp4";
  capture::FfmpegPipe pipe;
  if (c.output == Output::Video) {
    // Silence of the right length: the sound is not what is measured.
    capture::WavWriter wav;
    wav.Open((scratch / "bench.wav").string(), kMixRate);
    std::vector<float> silence(2 * kMixRate / kFps * frames, 0.0f);
    wav.Append(silence.data(), kMixRate / kFps * frames);
    wav.Close();
    pipe.Start(ffmpeg, capture::EncodeArguments({c.size.width, c.size.height, kFps}, c.preset,
                                                (scratch / "bench.wav").string(), video.string(), false));
  }
  std::atomic<long long> writingNanoseconds{0};
  const auto write = [&](const capture::Frame& frame) {
    if (c.output == Output::Video) return pipe.Write(frame.rgb);
    const auto start = Clock::now();
    const bool written = capture::WritePngFile(
        (scratch / ("f" + std::to_string(frame.number % kPngFilesKept) + ".png")).string(),
        c.size.width, c.size.height, frame.rgb);
    writingNanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    return written;
  };
  const int writers = c.output == Output::Png ? capture::PictureWriters() : 1;
  const std::size_t frameBytes = static_cast<std::size_t>(c.size.width) * c.size.height * kRgbBytes;

  double render = 0.0, readback = 0.0, waiting = 0.0;
  const double cpuStart = CpuSeconds();
  const auto start = Clock::now();
  if (c.inLine) {
    capture::Frame frame;
    for (int i = 0; i < frames; ++i) {
      const std::int64_t k = FrameAt(score, frames, i);
      auto t = Clock::now();
      stage.Draw(score.orders[k], clock.TickAt(k), static_cast<std::int32_t>(k + 1));
      render += Since(t);
      t = Clock::now();
      stage.ReadBack(&frame.rgb);
      readback += Since(t);
      t = Clock::now();
      frame.number = i;
      write(frame);
      waiting += Since(t);
    }
  } else {
    capture::FramePipeline pipeline(writers, frameBytes, write);
    for (int i = 0; i < frames; ++i) {
      const std::int64_t k = FrameAt(score, frames, i);
      capture::Frame* frame = pipeline.Acquire();
      if (frame == nullptr) break;
      auto t = Clock::now();
      stage.Draw(score.orders[k], clock.TickAt(k), static_cast<std::int32_t>(k + 1));
      render += Since(t);
      t = Clock::now();
      stage.ReadBack(&frame->rgb);
      frame->number = i;
      pipeline.Submit(frame);
      readback += Since(t);
    }
    const auto t = Clock::now();
    pipeline.Finish();
    waiting += pipeline.WaitSeconds() + Since(t);
  }
  Result result;
  if (c.output == Output::Video) {
    const auto t = Clock::now();
    pipe.Finish();  // the frames ffmpeg still holds, and the end of the file
    waiting += Since(t);
  }
  const double total = Since(start);
  result.cpuPerFrame = (CpuSeconds() - cpuStart) / frames;
  result.fps = frames / total;
  result.render = render / total;
  result.readback = readback / total;
  result.waiting = waiting / total;
  if (c.output == Output::Video) {
    std::error_code ec;
    const double bytes = static_cast<double>(fs::file_size(video, ec));
    result.writers = pipe.BlockedSeconds() / total;
    result.megabytesPerMinute = ec ? 0.0 : bytes / 1e6 * (60.0 * kFps / frames);
  } else {
    result.writers = writingNanoseconds.load() * 1e-9 / total / (c.inLine ? 1 : writers);
  }
  return result;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

void PrintSummary(const Case& c, const std::vector<Result>& runs) {
  std::vector<double> fps, render, readback, waiting, writers, size, cpu;
  for (const Result& r : runs) {
    fps.push_back(r.fps);
    render.push_back(r.render);
    readback.push_back(r.readback);
    waiting.push_back(r.waiting);
    writers.push_back(r.writers);
    size.push_back(r.megabytesPerMinute);
    cpu.push_back(r.cpuPerFrame);
  }
  std::printf("  %s  %6.1f %6.1f %6.1f fps   render %3.0f%%  read back %3.0f%%  waiting %3.0f%%  %s %3.0f%%",
              c.Name().c_str(), *std::min_element(fps.begin(), fps.end()), Median(fps),
              *std::max_element(fps.begin(), fps.end()), 100 * Median(render),
              100 * Median(readback), 100 * Median(waiting),
              c.output == Output::Png ? "compressing" : "pipe full  ", 100 * Median(writers));
  // What the processors could do with nothing else running on them.
  const double cores = static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("  CPU %5.1f ms/frame (%4.0f fps on idle cores)", 1000 * Median(cpu), cores / Median(cpu));
  if (c.output == Output::Video) std::printf("  %5.1f MB/min", Median(size));
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : kDefaultFrames;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : kDefaultRounds;
  if (frames <= 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: %s [frames per run] [rounds]\n", argv[0]);
    return 2;
  }
  const fs::path scratch = fs::temp_directory_path() / ("capture_speed-" + std::to_string(getpid()));
  fs::create_directories(scratch);

  capture::DemoStage stage;
  std::string error;
  constexpr Size kLarge{1280, 720};
  constexpr Size kSmall{640, 360};
  if (!stage.Open(kLarge.width, kLarge.height, &error) || !stage.MusicLoaded()) {
    std::fprintf(stderr, "capture_speed: %s (run it in the assets folder)\n",
                 error.empty() ? "no music module" : error.c_str());
    return 1;
  }
  const stage::FrameClock clock{kFps};
  const stage::MusicScore score = stage::ScoreFrames(
      stage.player(), stage.module(), clock, 0, clock.FirstFrameFrom(kWholeDemoSeconds), nullptr);
  const std::string ffmpeg = capture::FindFfmpeg();

  std::vector<Case> cases;
  for (const Size size : {kLarge, kSmall}) {
    cases.push_back({size, Output::Png, "", false});
    if (!ffmpeg.empty()) cases.push_back({size, Output::Video, capture::kDefaultPreset, false});
  }
  cases.push_back({kLarge, Output::Png, "", true});
  if (!ffmpeg.empty()) {
    cases.push_back({kLarge, Output::Video, "medium", true});
    for (const char* preset : {"ultrafast", "superfast", "faster", "fast", "medium"})
      cases.push_back({kLarge, Output::Video, preset, false});
  }

  std::printf("%lld frames in the demo; %d frames per run in %d stretches; %d rounds; "
              "%d PNG writers; %ld processors online\n",
              static_cast<long long>(score.EndFrame()), frames, kStretches, rounds,
              capture::PictureWriters(), sysconf(_SC_NPROCESSORS_ONLN));
  double load[3] = {};
  if (getloadavg(load, 3) == 3) std::printf("load average before: %.2f %.2f %.2f\n", load[0], load[1], load[2]);

  std::map<int, std::vector<Result>> results;
  Size current = kLarge;
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      if (c.size.width != current.width || c.size.height != current.height) {
        if (!stage.SetSize(c.size.width, c.size.height, &error)) {
          std::fprintf(stderr, "capture_speed: %s\n", error.c_str());
          return 1;
        }
        current = c.size;
      }
      results[static_cast<int>(i)].push_back(Measure(stage, score, c, frames, ffmpeg, scratch));
    }
    std::fprintf(stderr, "round %d of %d done\n", round + 1, rounds);
  }
  if (getloadavg(load, 3) == 3) std::printf("load average after:  %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  std::printf("  %-30s  %6s %6s %6s\n", "case", "min", "median", "max");
  for (std::size_t i = 0; i < cases.size(); ++i) PrintSummary(cases[i], results[static_cast<int>(i)]);
  fs::remove_all(scratch);
  return 0;
}
