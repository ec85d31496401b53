#pragma once
// Encoding through the ffmpeg program: raw RGB frames go down a pipe, the
// music comes from a finished WAV file, and one MP4 (H.264 + AAC) comes out.
// ffmpeg is optional; without it the capture writes PNG frames and prints
// the command that joins them (JoinCommand).

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

// The ffmpeg on the PATH, or empty.
std::string FindFfmpeg();

struct VideoFormat {
  int width = 0;
  int height = 0;
  int fps = 0;
};

// The arguments (without the program) that encode raw frames from standard
// input, bottom row first, with the music of `wavPath`, into `outPath`.
std::vector<std::string> EncodeArguments(const VideoFormat& format, const std::string& wavPath,
                                         const std::string& outPath);

// A shell command line that joins numbered PNG frames (`framePattern` in
// printf style, starting at `firstNumber`) and a WAV file into `outPath`.
std::string JoinCommand(int fps, const std::string& framePattern, std::int64_t firstNumber,
                        const std::string& wavPath, const std::string& outPath);

class FfmpegPipe {
 public:
  FfmpegPipe() = default;
  ~FfmpegPipe();
  FfmpegPipe(const FfmpegPipe&) = delete;
  FfmpegPipe& operator=(const FfmpegPipe&) = delete;

  bool Start(const std::string& ffmpeg, const std::vector<std::string>& arguments);
  // False once ffmpeg has stopped taking frames.
  bool Write(const std::vector<std::uint8_t>& bytes);
  // Ends the input and waits; true when ffmpeg finished with success.
  bool Finish();

 private:
  int input_ = -1;
  pid_t child_ = -1;
};

}  // namespace capture
