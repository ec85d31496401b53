/*
 * Turns rozeva-capture's command line into CaptureOptions, or into a one-line error, without ever
 * exiting. Each argument is looked up by name in a table of options. Each option's apply function
 * parses its value and stores it. The value is either the next argument or the text after "=".
 * --help and --version end parsing at once, and --png is a flag with no value. After every
 * argument is read, cross-checks reject video-only options given with --frame, --warmup given
 * without --frame, and a --to that is not later than --from.
 */
#include "capture/capture_options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

#include "capture/ffmpeg_pipe.h"

namespace capture {
namespace {

constexpr int kMaxFps = 240;
constexpr int kMaxSide = 8192;  // pixels; well inside what Mesa renders to
constexpr int kMaxWarmupFrames = 1000000;
// One day of demo time, 86400 seconds, is the most --from or --to may ask for.
constexpr double kMaxSeconds = 24.0 * 60.0 * 60.0;

// The ranges in this text and in each Option's expected string restate kMaxFps and kMaxSide, so
// changing a limit means changing those strings too.
constexpr char kUsage[] =
    "Usage: rozeva-capture [options]\n"
    "Renders Ro Zeva offline, frame by frame, with its music: to an MP4 file (H.264 + AAC)\n"
    "when ffmpeg is installed, else to numbered PNG frames and a WAV file.\n"
    "\n"
    "  --fps N            frames per second, 1 to 240 (default 60)\n"
    "  --size WxH         picture size in pixels (default 1280x720); the demo keeps\n"
    "                     its 16:9 box inside it\n"
    "  --out PATH         the video file (default ro-zeva.mp4), the frame folder\n"
    "                     (default ro-zeva-frames) or, with --frame, the PNG (default frame.png)\n"
    "  --assets DIR       folder with the textures and the module (default: the current\n"
    "                     folder when it holds them, else the installed ../share/rozeva)\n"
    "  --from SECONDS     start the capture at this time of the demo (default 0)\n"
    "  --to SECONDS       end it before this time (default: where the demo ends)\n"
    "  --png              write PNG frames and a WAV file even when ffmpeg is installed\n"
    "  --preset NAME      x264's speed preset, ultrafast to placebo (default veryfast)\n"
    "  --frame ORDER:T:N  draw one frame of scene ORDER at tick T ms with frame count N to a PNG\n"
    "  --warmup K         with --frame: draw the demo's first K frames before it\n"
    "  --renderer NAME    fixed (OpenGL's fixed function, the default) or shaders (our\n"
    "                     OpenGL 1.1 layer on OpenGL ES 2.0)\n"
    "  --help             show this text\n"
    "  --version          show the version\n";

// Whole decimal numbers only: no sign unless allowed, no spaces, no trailing text.
bool ParseInteger(const std::string& text, long long lowest, long long highest, long long* value) {
  // strtoll would skip leading spaces and accept a '+', so both are rejected first: " 5" and "+5"
  // fail. A leading '-' passes only when lowest lets the result be negative.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+') return false;
  // errno is cleared because strtoll sets ERANGE only on overflow. For example,
  // "99999999999999999999" then fails instead of being clamped to the largest long long.
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  // An unchanged end catches "-" or "abc", and a non-NUL end catches trailing text such as "12px".
  if (errno != 0 || end == text.c_str() || *end != '\0') return false;
  if (parsed < lowest || parsed > highest) return false;
  *value = parsed;
  return true;
}

// Same rules as ParseInteger, but a '-' is refused outright, so zero is the lowest value. strtod
// also reads forms like "1e3" (1000). isfinite rejects "inf" and "nan". Zero is allowed here, and
// --to rejects it itself.
bool ParseSeconds(const std::string& text, double* value) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+' ||
      text[0] == '-')
    return false;
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(parsed)) return false;
  if (parsed > kMaxSeconds) return false;
  *value = parsed;
  return true;
}

bool ParseSize(const std::string& text, int* width, int* height) {
  // The text is split at the first lowercase 'x'. "1280x720" gives 1280 and 720. "1280X720" fails,
  // and so does "1280x720x2", because its height part "720x2" has trailing text.
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  long long w = 0, h = 0;
  if (!ParseInteger(text.substr(0, x), 1, kMaxSide, &w)) return false;
  if (!ParseInteger(text.substr(x + 1), 1, kMaxSide, &h)) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

// Needs exactly two colons. "3:1500:2" gives order 3, tick 1500 and frame count 2. "1:2:3:4" fails
// because the count part "3:4" is not a number. Each part is ranged to its field's type, so the
// casts below lose nothing. The fields change only once all three parts parse.
bool ParseFrame(const std::string& text, CaptureOptions* options) {
  const auto first = text.find(':');
  const auto second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos) return false;
  long long order = 0, tick = 0, count = 0;
  if (!ParseInteger(text.substr(0, first), std::numeric_limits<int>::min(),
                    std::numeric_limits<int>::max(), &order))
    return false;
  if (!ParseInteger(text.substr(first + 1, second - first - 1), 0,
                    std::numeric_limits<std::uint32_t>::max(), &tick))
    return false;
  if (!ParseInteger(text.substr(second + 1), std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max(), &count))
    return false;
  options->order = static_cast<int>(order);
  options->tick = static_cast<std::uint32_t>(tick);
  options->frameCount = static_cast<std::int32_t>(count);
  return true;
}

struct Option {
  const char* name;
  const char* expected;  // what a bad value should have been
  std::function<bool(const std::string&, CaptureOptions*)> apply;
};

const Option kOptions[] = {
    {"--fps", "a whole number from 1 to 240",
     [](const std::string& v, CaptureOptions* o) {
       long long fps = 0;
       if (!ParseInteger(v, 1, kMaxFps, &fps)) return false;
       o->fps = static_cast<int>(fps);
       return true;
     }},
    {"--size", "WIDTHxHEIGHT, each from 1 to 8192",
     [](const std::string& v, CaptureOptions* o) { return ParseSize(v, &o->width, &o->height); }},
    {"--out", "a path",
     [](const std::string& v, CaptureOptions* o) {
       o->out = v;
       return !v.empty();
     }},
    {"--assets", "a folder",
     [](const std::string& v, CaptureOptions* o) {
       o->assets = v;
       return !v.empty();
     }},
    {"--from", "seconds, 0 or more", [](const std::string& v, CaptureOptions* o) { return ParseSeconds(v, &o->fromSeconds); }},
    {"--to", "seconds, more than 0",
     [](const std::string& v, CaptureOptions* o) {
       double to = 0.0;
       if (!ParseSeconds(v, &to) || to <= 0.0) return false;
       o->toSeconds = to;
       return true;
     }},
    {"--preset", "one of x264's presets, ultrafast to placebo",
     [](const std::string& v, CaptureOptions* o) {
       o->preset = v;
       return IsX264Preset(v);
     }},
    {"--frame", "ORDER:TICK:COUNT, three whole numbers",
     [](const std::string& v, CaptureOptions* o) {
       // The mode is set before the value is checked; a bad value still ends the parse with an
       // error.
       o->mode = CaptureMode::SingleFrame;
       return ParseFrame(v, o);
     }},
    {"--renderer", "fixed or shaders",
     [](const std::string& v, CaptureOptions* o) {
       const auto renderer = gl::RendererNamed(v);
       if (renderer) o->renderer = *renderer;
       return renderer.has_value();
     }},
    {"--warmup", "a whole number of frames, 0 or more",
     [](const std::string& v, CaptureOptions* o) {
       long long k = 0;
       if (!ParseInteger(v, 0, kMaxWarmupFrames, &k)) return false;
       o->warmupFrames = static_cast<int>(k);
       return true;
     }},
};

}  // namespace

ParsedOptions ParseCaptureOptions(int argc, const char* const* argv) {
  ParsedOptions parsed;
  CaptureOptions& options = parsed.options;
  bool videoOptionGiven = false;
  bool warmupGiven = false;
  // Index 0 is the program name.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // These return at once, so "--help --fps 0" shows the help without checking what follows.
    if (arg == "--help" || arg == "-h") {
      options.mode = CaptureMode::Help;
      return parsed;
    }
    if (arg == "--version") {
      options.mode = CaptureMode::Version;
      return parsed;
    }
    if (arg == "--png") {
      options.pngFrames = true;
      videoOptionGiven = true;
      continue;
    }
    std::string value;
    bool hasValue = false;
    const auto equals = arg.find('=');
    // Only arguments starting with "--" are split at '='. "--fps=30" becomes "--fps" and "30".
    // "--size=" keeps an empty value and does not take the next argument, so it fails in apply.
    if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
      hasValue = true;
    }
    const Option* option = nullptr;
    for (const Option& candidate : kOptions)
      if (arg == candidate.name) option = &candidate;
    if (option == nullptr) {
      parsed.error = "unknown option '" + arg + "' (try --help)";
      return parsed;
    }
    if (!hasValue) {
      if (i + 1 >= argc) {
        parsed.error = arg + " needs a value: " + option->expected;
        return parsed;
      }
      // The next argument is taken even if it looks like an option: "--out --png" writes to a file
      // named "--png".
      value = argv[++i];
    }
    if (!option->apply(value, &options)) {
      parsed.error = arg + " expects " + option->expected + ", not '" + value + "'";
      return parsed;
    }
    // These are noted only after the value is accepted. --png is noted where it is handled above.
    if (arg == "--from" || arg == "--to" || arg == "--preset") videoOptionGiven = true;
    if (arg == "--warmup") warmupGiven = true;
  }
  // These checks run after the loop, so the order of the options does not matter, and only the
  // first failing check is reported. "--from 10 --to 10" fails the last one.
  if (options.mode == CaptureMode::SingleFrame && videoOptionGiven) {
    parsed.error = "--from, --to, --png and --preset do not apply to --frame";
  } else if (options.mode != CaptureMode::SingleFrame && warmupGiven) {
    parsed.error = "--warmup applies to --frame only";
  } else if (options.toSeconds && *options.toSeconds <= options.fromSeconds) {
    parsed.error = "--to must be later than --from";
  }
  return parsed;
}

const char* CaptureUsage() { return kUsage; }

}  // namespace capture
