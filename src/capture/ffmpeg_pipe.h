#pragma once
// Encoding through the ffmpeg program: raw RGB frames go down a pipe, the
// music comes from a finished WAV file, and one MP4 (H.264 + AAC) comes out.
// ffmpeg is optional; without it the capture writes PNG frames and prints
// the command that joins them (JoinCommand).

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace capture {

// x264's speed presets, fastest first. The default is the fastest one whose
// files are no larger than those of x264's own default (medium) at the same
// quality; a capture with it takes some 30 % less processor time, enough
// for two idle cores to capture 1280x720 faster than the demo plays.
constexpr const char* kX264Presets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                        "medium",    "slow",      "slower",   "veryslow", "placebo"};
constexpr char kDefaultPreset[] = "veryfast";
bool IsX264Preset(const std::string& name);

// The ffmpeg on the PATH, or empty.
std::string FindFfmpeg();

struct VideoFormat {
  int width = 0;
  int height = 0;
  int fps = 0;
};

// The arguments (without the program) that encode raw frames from standard
// input, bottom row first, with the music of `wavPath`, into `outPath` (an
// MP4 whatever its name). A `streamed` output (a pipe, a device) cannot be
// gone back over, so the MP4 is then written in fragments as it goes
// instead of with its index moved to the front at the end.
std::vector<std::string> EncodeArguments(const VideoFormat& format, const std::string& preset,
                                         const std::string& wavPath, const std::string& outPath,
                                         bool streamed);

// A shell command line that joins numbered PNG frames (`framePattern` in
// printf style, starting at `firstNumber`) and a WAV file into `outPath`.
std::string JoinCommand(int fps, const std::string& preset, const std::string& framePattern,
                        std::int64_t firstNumber, const std::string& wavPath,
                        const std::string& outPath);

// One ffmpeg run. It gets a process group of its own, so that only the
// capture decides when it ends (Ctrl+C on the terminal reaches the capture
// alone), and its standard error is collected: ffmpeg does not always say
// in its exit status that it failed (a full disk while writing the end of
// the file), so anything it reports at error level is a failure too.
class FfmpegPipe {
 public:
  FfmpegPipe() = default;
  // Kills an ffmpeg that was not finished: its output is not wanted then.
  ~FfmpegPipe();
  FfmpegPipe(const FfmpegPipe&) = delete;
  FfmpegPipe& operator=(const FfmpegPipe&) = delete;

  bool Start(const std::string& ffmpeg, const std::vector<std::string>& arguments);
  // False once ffmpeg has stopped taking frames.
  bool Write(const std::vector<std::uint8_t>& bytes);
  // Ends the input and waits; true when ffmpeg finished with success and
  // reported no error.
  bool Finish();
  // Ends ffmpeg at once and waits for it.
  void Kill();

  // After a failed Finish: the first thing ffmpeg complained about, or how
  // it ended when it said nothing.
  const std::string& error() const { return error_; }
  // Time spent in Write while the pipe was full, that is, ffmpeg was busy.
  double BlockedSeconds() const { return blockedSeconds_; }

 private:
  void Reap(bool kill);

  int input_ = -1;
  pid_t child_ = -1;
  std::thread errorReader_;
  std::string errorText_;  // ffmpeg's standard error, written by errorReader_
  std::string error_;
  double blockedSeconds_ = 0.0;
};

}  // namespace capture
