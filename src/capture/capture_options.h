#pragma once
// The command line of rozeva-capture. Parsing never exits: it hands back
// either the options or the one-line reason they are wrong.

#include <cstdint>
#include <optional>
#include <string>

#include "gl/renderer.h"

namespace capture {

enum class CaptureMode { Video, SingleFrame, Help, Version };

struct CaptureOptions {
  CaptureMode mode = CaptureMode::Video;
  int fps = 60;
  int width = 1280;
  int height = 720;
  std::string out;     // empty: the default for the mode
  std::string assets;  // empty: found as the demo finds its files
  double fromSeconds = 0.0;
  std::optional<double> toSeconds;
  bool pngFrames = false;  // numbered PNGs and a WAV even when ffmpeg is there
  std::string preset;      // x264's speed preset; empty: the default

  // --frame ORDER:T:N and --warmup K
  int order = 0;
  std::uint32_t tick = 0;
  std::int32_t frameCount = 1;
  int warmupFrames = 0;
  gl::Renderer renderer = gl::Renderer::Fixed;  // --renderer
};

struct ParsedOptions {
  CaptureOptions options;
  std::string error;  // empty when the command line is good
};

ParsedOptions ParseCaptureOptions(int argc, const char* const* argv);

// The text --help prints.
const char* CaptureUsage();

}  // namespace capture
