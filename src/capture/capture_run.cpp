#include "capture/capture_run.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "capture/demo_stage.h"
#include "capture/ffmpeg_pipe.h"
#include "capture/frame_clock.h"
#include "capture/frame_pipeline.h"
#include "capture/music_score.h"
#include "capture/png_file.h"
#include "capture/progress_bar.h"
#include "capture/wav_writer.h"
#include "platform/window/shutdown_signals.h"

namespace capture {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kDefaultVideo[] = "ro-zeva.mp4";
constexpr char kDefaultFrameFolder[] = "ro-zeva-frames";
constexpr char kDefaultFrame[] = "frame.png";
constexpr char kFramePattern[] = "frame-%06d.png";
constexpr char kMusicFile[] = "music.wav";
constexpr int kRgbBytes = 3;
// A module that never reaches the last order would run on forever.
constexpr double kLongestCaptureSeconds = 60.0 * 60.0;

int Fail(int code, const std::string& reason) {
  std::fprintf(stderr, "rozeva-capture: %s\n", reason.c_str());
  return code;
}

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

std::string FramePath(const fs::path& folder, std::int64_t frame) {
  char name[64];
  std::snprintf(name, sizeof name, kFramePattern, static_cast<int>(frame));
  return (folder / name).string();
}

// The demo reads its files from the working directory, so the capture
// moves there, with every path the user gave made absolute first.
bool EnterAssets(const CaptureOptions& options, const std::string& bundled, std::string* error) {
  const std::string folder = options.assets.empty() ? bundled : options.assets;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    *error = "assets folder '" + folder + "' not found";
    return false;
  }
  if (chdir(folder.c_str()) != 0) {
    *error = "cannot enter the assets folder '" + folder + "'";
    return false;
  }
  return true;
}

// Where a capture goes. Without ffmpeg a video name such as "demo.mp4"
// gets its frames in "demo-frames", and the printed command makes the video.
struct Destination {
  fs::path video;
  fs::path frames;
};

Destination PlanDestination(const std::string& out, bool video) {
  Destination where;
  if (out.empty()) {
    where.video = fs::absolute(kDefaultVideo);
    where.frames = fs::absolute(kDefaultFrameFolder);
  } else if (video || fs::path(out).has_extension()) {
    where.video = fs::absolute(out);
    where.frames = where.video.parent_path() / (where.video.stem().string() + "-frames");
  } else {
    where.frames = fs::absolute(out);
    where.video = where.frames.string() + ".mp4";
  }
  return where;
}

// A file of ours in the temporary folder, removed however the run ends.
struct ScratchFile {
  explicit ScratchFile(fs::path p) : path(std::move(p)) {}
  ~ScratchFile() {
    std::error_code ec;
    fs::remove(path, ec);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  fs::path path;
};

bool Rename(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

// A rename where it can, a copy across file systems; a copy that fails
// half-way is removed.
bool MoveFile(const fs::path& from, const fs::path& to) {
  if (Rename(from, to)) return true;
  std::error_code ec;
  if (fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) && !ec) return true;
  fs::remove(to, ec);
  return false;
}

std::string Interrupted(std::int64_t frames) {
  return "interrupted after " + std::to_string(frames) + " frames";
}

struct PhaseTimes {
  double render = 0.0;
  double readback = 0.0;
  double encode = 0.0;
};

}  // namespace

int RunVideoCapture(const CaptureOptions& options, const std::string& bundledAssets) {
  // From here on a signal only notes that the capture is to stop, so that
  // it can clean up whenever it comes.
  platform::InstallShutdownSignals();
  const std::string ffmpeg = options.pngFrames ? std::string() : FindFfmpeg();
  const bool video = !ffmpeg.empty();
  const std::string preset = options.preset.empty() ? kDefaultPreset : options.preset;
  const Destination where = PlanDestination(options.out, video);
  std::string error;
  if (!EnterAssets(options, bundledAssets, &error)) return Fail(kExitBadUsage, error);

  DemoStage stage;
  if (!stage.Open(options.width, options.height, &error)) return Fail(kExitFailed, error);
  if (!stage.MusicLoaded())
    return Fail(kExitBadUsage, "the music module cannot be loaded from the assets folder; it times the capture");

  const FrameClock clock{options.fps};
  const std::int64_t first = clock.FirstFrameFrom(options.fromSeconds);
  const std::int64_t limit = clock.FirstFrameFrom(options.toSeconds.value_or(kLongestCaptureSeconds));
  const std::string pid = std::to_string(getpid());
  const ScratchFile wav(fs::temp_directory_path() / ("rozeva-capture-" + pid + ".wav"));
  WavWriter sound;
  if (!sound.Open(wav.path.string(), stage.player().MixRate()))
    return Fail(kExitFailed, "cannot write '" + wav.path.string() + "'");
  const MusicScore score = ScoreFrames(stage.player(), stage.module(), clock, first, limit, &sound);
  if (!sound.Close()) return Fail(kExitFailed, "cannot write '" + wav.path.string() + "'");
  if (platform::TakeShutdownSignal() != 0) return Fail(kExitFailed, Interrupted(0));
  const std::int64_t end = score.EndFrame();
  if (first >= end) {
    char reason[96];
    std::snprintf(reason, sizeof reason, "--from is at or after the end of the demo (%.3f s)",
                  static_cast<double>(end) / options.fps);
    return Fail(kExitBadUsage, reason);
  }
  if (!video) {
    std::error_code ec;
    fs::create_directories(where.frames, ec);
    if (!fs::is_directory(where.frames))
      return Fail(kExitFailed, "cannot make the folder '" + where.frames.string() + "'");
  }

  // Frames before the capture still run, unseen: some scenes draw in the
  // colour an earlier one left.
  for (std::int64_t k = 0; k < first; ++k) {
    stage.DrawUnseen(score.orders[k], clock.TickAt(k), static_cast<std::int32_t>(k + 1));
    if (platform::TakeShutdownSignal() != 0) return Fail(kExitFailed, Interrupted(0));
  }

  // ffmpeg writes beside the video under a name of its own; the video gets
  // its name only once it is whole, so a failed or stopped capture leaves
  // no unplayable file behind (nor touches one already there).
  const ScratchFile partial(where.video.parent_path() /
                            (where.video.filename().string() + "." + pid + ".part"));
  FfmpegPipe encoder;
  if (video && !encoder.Start(ffmpeg, EncodeArguments({options.width, options.height, options.fps},
                                                      preset, wav.path.string(), partial.path.string())))
    return Fail(kExitFailed, "cannot start " + ffmpeg);

  // Drawing on this thread, compressing or feeding ffmpeg on others.
  std::mutex failureMutex;
  std::string failedPicture;
  const auto writeFrame = [&](const Frame& frame) {
    if (video) return encoder.Write(frame.rgb);
    const std::string path = FramePath(where.frames, frame.number);
    if (WritePng(path, options.width, options.height, frame.rgb)) return true;
    const std::lock_guard<std::mutex> lock(failureMutex);
    if (failedPicture.empty()) failedPicture = path;
    return false;
  };
  const std::size_t frameBytes = static_cast<std::size_t>(options.width) * options.height * kRgbBytes;
  FramePipeline pipeline(video ? 1 : PictureWriters(), frameBytes, writeFrame);

  PhaseTimes times;
  ProgressBar progress(end - first);
  const auto started = Clock::now();
  std::int64_t drawn = 0;
  for (std::int64_t k = first; k < end; ++k) {
    Frame* frame = pipeline.Acquire();
    if (frame == nullptr) break;  // a write failed
    const auto t0 = Clock::now();
    stage.Draw(score.orders[k], clock.TickAt(k), static_cast<std::int32_t>(k + 1));
    const auto t1 = Clock::now();
    stage.ReadBack(&frame->rgb);
    frame->number = k;
    pipeline.Submit(frame);
    times.render += Seconds(t0, t1);
    times.readback += Seconds(t1, Clock::now());
    ++drawn;
    if (platform::TakeShutdownSignal() != 0) {
      progress.Finish();
      return Fail(kExitFailed, Interrupted(drawn));
    }
    progress.Update(drawn, score.orders[k]);
  }
  const auto drainStart = Clock::now();
  const bool allWritten = pipeline.Finish();
  progress.Finish();
  if (video) {
    const bool encoded = encoder.Finish();
    if (!encoded || !allWritten)
      return Fail(kExitFailed, "ffmpeg could not write '" + where.video.string() + "': " +
                                   (encoded ? std::string("it stopped taking frames") : encoder.error()));
  } else if (!allWritten) {
    return Fail(kExitFailed, "cannot write " + failedPicture);
  }
  times.encode = pipeline.WaitSeconds() + Seconds(drainStart, Clock::now());
  if (platform::TakeShutdownSignal() != 0) return Fail(kExitFailed, Interrupted(drawn));
  const fs::path music = where.frames / kMusicFile;
  if (video ? !Rename(partial.path, where.video) : !MoveFile(wav.path, music))
    return Fail(kExitFailed, "cannot write '" + (video ? where.video : music).string() + "'");

  const double total = Seconds(started, Clock::now());
  const std::int64_t frames = end - first;
  std::printf("%s: %lld frames, %.3f s of the demo, drawn at %.1f frames per second "
              "(render %.0f%%, read back %.0f%%, %s %.0f%%)\n",
              (video ? where.video : where.frames).c_str(), static_cast<long long>(frames),
              static_cast<double>(frames) / options.fps, frames / total,
              100.0 * times.render / total, 100.0 * times.readback / total,
              video ? "waiting for ffmpeg" : "waiting for PNG", 100.0 * times.encode / total);
  if (!video)
    std::printf("Join them with:\n  %s\n",
                JoinCommand(options.fps, preset, (where.frames / kFramePattern).string(), first,
                            music.string(), where.video.string())
                    .c_str());
  return kExitDone;
}

int RunSingleFrame(const CaptureOptions& options, const std::string& bundledAssets) {
  const fs::path out = fs::absolute(options.out.empty() ? kDefaultFrame : options.out);
  std::string error;
  if (!EnterAssets(options, bundledAssets, &error)) return Fail(kExitBadUsage, error);
  DemoStage stage;
  if (!stage.Open(options.width, options.height, &error)) return Fail(kExitFailed, error);

  if (options.warmupFrames > 0) {
    if (!stage.MusicLoaded())
      return Fail(kExitBadUsage, "the music module cannot be loaded from the assets folder; --warmup follows it");
    const FrameClock clock{options.fps};
    const MusicScore score =
        ScoreFrames(stage.player(), stage.module(), clock, 0, options.warmupFrames, nullptr);
    for (std::int64_t k = 0; k < score.EndFrame(); ++k)
      stage.DrawUnseen(score.orders[k], clock.TickAt(k), static_cast<std::int32_t>(k + 1));
  }
  stage.Draw(options.order, options.tick, options.frameCount);
  std::vector<std::uint8_t> rgb;
  stage.ReadBack(&rgb);
  if (!WritePng(out.string(), options.width, options.height, rgb))
    return Fail(kExitFailed, "cannot write '" + out.string() + "'");
  return kExitDone;
}

}  // namespace capture
