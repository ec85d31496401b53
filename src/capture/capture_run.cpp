#include "capture/capture_run.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "capture/demo_stage.h"
#include "capture/ffmpeg_pipe.h"
#include "capture/frame_pipeline.h"
#include "capture/output_files.h"
#include "capture/png_file.h"
#include "capture/progress_bar.h"
#include "capture/wav_writer.h"
#include "platform/window/shutdown_signals.h"
#include "stage/frame_clock.h"
#include "stage/music_score.h"

namespace capture {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using stage::FrameClock;
using stage::MusicScore;
using stage::ScoreFrames;

constexpr char kDefaultVideo[] = "ro-zeva.mp4";
constexpr char kVideoExtension[] = ".mp4";
constexpr char kFrameFolderSuffix[] = "-frames";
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

// Where a capture goes. `--out NAME.mp4` names the video; without ffmpeg
// its frames go into NAME-frames, and the printed command makes NAME.mp4.
// Any other name is the video itself when ffmpeg writes one, else the frame
// folder, and the printed command makes that name with ".mp4" added, so
// that the folder and the video it joins into never share a name.
struct Destination {
  fs::path video;
  fs::path frames;
  bool streamed = false;  // the video goes straight into a device or a pipe
};

bool EndsInMp4(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == kVideoExtension;
}

bool RefusedBlockDevice(const fs::path& path, std::string* error) {
  *error = "will not write to '" + path.string() + "': it is a block device (a disk)";
  return false;
}

// A regular file reached through a link is replaced where it is, so that
// the link stays a link.
fs::path ThroughLinks(const fs::path& path) {
  std::error_code ec;
  const fs::path target = fs::canonical(path, ec);
  return ec ? path : target;
}

bool PlanDestination(const std::string& out, bool video, Destination* where, std::string* error) {
  const std::string given = out.empty() ? kDefaultVideo : out;
  fs::path absolute;
  if (!AbsolutePath(given, &absolute, error)) return false;
  // "takes/" names the folder "takes", whose video is "takes.mp4".
  if (absolute.filename().empty()) absolute = absolute.parent_path();
  PathKind kind = PathKind::Missing;
  if (video) {
    where->video = absolute;
  } else if (EndsInMp4(absolute)) {
    where->video = absolute;
    where->frames = absolute.parent_path() / (absolute.stem().string() + kFrameFolderSuffix);
  } else {
    where->frames = absolute;
    where->video = absolute.string() + kVideoExtension;
  }
  if (video) {
    if (!KindOfPath(where->video, &kind, error)) return false;
    switch (kind) {
      case PathKind::Folder: *error = CannotWrite(where->video, EISDIR); return false;
      case PathKind::BlockDevice: return RefusedBlockDevice(where->video, error);
      case PathKind::Stream: where->streamed = true; break;
      case PathKind::RegularFile: where->video = ThroughLinks(where->video); break;
      case PathKind::Missing: break;
    }
    return true;
  }
  if (!KindOfPath(where->frames, &kind, error)) return false;
  switch (kind) {
    case PathKind::Folder:
    case PathKind::Missing: return true;
    case PathKind::BlockDevice: return RefusedBlockDevice(where->frames, error);
    case PathKind::RegularFile:
    case PathKind::Stream: break;
  }
  *error = CannotWrite(where->frames, ENOTDIR) + " (the PNG frames and the WAV go into a folder)";
  return false;
}

bool TemporaryFolder(fs::path* folder, std::string* error) {
  std::error_code ec;
  *folder = fs::temp_directory_path(ec);
  if (!ec) return true;
  const char* named = std::getenv("TMPDIR");
  *error = "the temporary folder" + (named != nullptr ? " '" + std::string(named) + "'" : std::string()) +
           " (TMPDIR) cannot be used: " + ec.message();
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
  Destination where;
  std::string error;
  if (!PlanDestination(options.out, video, &where, &error)) return Fail(kExitFailed, error);
  if (!video && !options.pngFrames)
    std::fprintf(stderr, "rozeva-capture: no ffmpeg on the PATH: PNG frames and a WAV go into '%s' instead of a video\n",
                 where.frames.c_str());
  fs::path temporary;
  if (!TemporaryFolder(&temporary, &error)) return Fail(kExitFailed, error);
  // ffmpeg writes a file of ours beside the video; the video gets its name
  // only once it is whole, so a failed or stopped capture leaves no
  // unplayable file behind (nor touches one already there).
  OwnFile partial;
  if (video && !where.streamed && !partial.CreateBeside(where.video, &error)) return Fail(kExitFailed, error);
  OwnFile wav;
  if (!wav.Create(temporary, "rozeva-capture-", ".wav", temporary, &error)) return Fail(kExitFailed, error);
  if (!EnterAssets(options, bundledAssets, &error)) return Fail(kExitBadUsage, error);

  DemoStage stage;
  if (!stage.Open(options.width, options.height, &error)) return Fail(kExitFailed, error);
  if (!stage.MusicLoaded())
    return Fail(kExitBadUsage, "the music module cannot be loaded from the assets folder; it times the capture");

  const FrameClock clock{options.fps};
  const std::int64_t first = clock.FirstFrameFrom(options.fromSeconds);
  const std::int64_t limit = clock.FirstFrameFrom(options.toSeconds.value_or(kLongestCaptureSeconds));
  WavWriter sound;
  if (!sound.Open(wav.path().string(), stage.player().MixRate()))
    return Fail(kExitFailed, CannotWrite(wav.path(), errno));
  const MusicScore score = ScoreFrames(stage.player(), stage.module(), clock, first, limit, &sound);
  if (!sound.Close()) return Fail(kExitFailed, CannotWrite(wav.path(), errno));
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
    if (ec || !fs::is_directory(where.frames, ec))
      return Fail(kExitFailed, CannotWrite(where.frames, ec ? ec.value() : ENOTDIR));
  }

  // Frames before the capture still run, unseen: some scenes draw in the
  // colour an earlier one left.
  for (std::int64_t k = 0; k < first; ++k) {
    stage.DrawUnseen(score.orders[k], clock.TickAt(k), static_cast<std::int32_t>(k + 1));
    if (platform::TakeShutdownSignal() != 0) return Fail(kExitFailed, Interrupted(0));
  }

  FfmpegPipe encoder;
  const fs::path encoded = where.streamed ? where.video : partial.path();
  if (video && !encoder.Start(ffmpeg, EncodeArguments({options.width, options.height, options.fps}, preset,
                                                      wav.path().string(), encoded.string(), where.streamed)))
    return Fail(kExitFailed, "cannot start " + ffmpeg);

  // Drawing on this thread, compressing or feeding ffmpeg on others.
  std::mutex failureMutex;
  std::string failedPicture;
  const auto writeFrame = [&](const Frame& frame) {
    if (video) return encoder.Write(frame.rgb);
    const std::string path = FramePath(where.frames, frame.number);
    if (WritePngFile(path, options.width, options.height, frame.rgb)) return true;
    const int code = errno;
    const std::lock_guard<std::mutex> lock(failureMutex);
    if (failedPicture.empty()) failedPicture = CannotWrite(path, code);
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
    return Fail(kExitFailed, failedPicture);
  }
  times.encode = pipeline.WaitSeconds() + Seconds(drainStart, Clock::now());
  if (platform::TakeShutdownSignal() != 0) return Fail(kExitFailed, Interrupted(drawn));
  const fs::path music = where.frames / kMusicFile;
  if (video ? !where.streamed && !partial.MoveTo(where.video, &error) : !wav.MoveTo(music, &error))
    return Fail(kExitFailed, error);

  const double total = Seconds(started, Clock::now());
  const std::int64_t frames = end - first;
  // A video sent to standard output (--out /dev/stdout) must not get the
  // summary after its last byte.
  std::FILE* report = where.streamed && IsStandardOutput(where.video) ? stderr : stdout;
  std::fprintf(report, "%s: %lld frames, %.3f s of the demo, drawn at %.1f frames per second "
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
  std::string error;
  fs::path out;
  if (!AbsolutePath(options.out.empty() ? kDefaultFrame : options.out, &out, &error))
    return Fail(kExitFailed, error);
  PathKind kind = PathKind::Missing;
  if (!KindOfPath(out, &kind, &error)) return Fail(kExitFailed, error);
  if (kind == PathKind::Folder) return Fail(kExitFailed, CannotWrite(out, EISDIR));
  if (kind == PathKind::BlockDevice) return Fail(kExitFailed, (RefusedBlockDevice(out, &error), error));
  // A file gets the picture in one step, once it is whole; a device or a
  // pipe gets it as it is written.
  const bool streamed = kind == PathKind::Stream;
  if (kind == PathKind::RegularFile) out = ThroughLinks(out);
  OwnFile partial;
  if (!streamed && !partial.CreateBeside(out, &error)) return Fail(kExitFailed, error);
  if (!EnterAssets(options, bundledAssets, &error)) return Fail(kExitBadUsage, error);
  DemoStage stage;
  if (!stage.Open(options.width, options.height, &error)) return Fail(kExitFailed, error);

  if (options.warmupFrames > 0) {
    if (!stage.WarmUp(FrameClock{options.fps}, options.warmupFrames))
      return Fail(kExitBadUsage, "the music module cannot be loaded from the assets folder; --warmup follows it");
  }
  stage.Draw(options.order, options.tick, options.frameCount);
  std::vector<std::uint8_t> rgb;
  stage.ReadBack(&rgb);
  if (!streamed) {
    if (!WritePngFile(partial.path().string(), options.width, options.height, rgb))
      return Fail(kExitFailed, CannotWrite(out, errno));
    if (!partial.MoveTo(out, &error)) return Fail(kExitFailed, error);
    return kExitDone;
  }
  std::FILE* file = std::fopen(out.c_str(), "wb");
  bool written = file != nullptr && WritePng(file, options.width, options.height, rgb);
  int code = errno;
  if (file != nullptr && std::fclose(file) != 0) {
    written = false;
    code = errno;
  }
  if (!written) return Fail(kExitFailed, CannotWrite(out, code));
  return kExitDone;
}

}  // namespace capture
