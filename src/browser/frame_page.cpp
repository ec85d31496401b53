/*
 * Turns command-line flags into a FramePageRequest and then runs it on a non-fullscreen demo at
 * the requested size. ParseFramePageArguments fills the request: a mode (one frame, or frames per
 * second), a scene order, a tick, a frame count, warm-up frames, seconds and a size. RunFramePage
 * then either draws one frame of the chosen scene, optionally after a warm-up, or draws frames
 * without pause for the given seconds. In both cases it swaps the last frame onto the canvas and
 * sets the window title to "frame ready" or to the measured rate.
 */
#include "browser/frame_page.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "demo/cube_demo.h"
#include "frame/display_settings.h"
#include "platform/window/services.h"
#include "platform/window/window.h"
#include "stage/frame_clock.h"
#include "stage/frame_stage.h"

namespace {

constexpr int kColourBits = 24;
// The warm-up plays the demo's start as the capture program's does, at its
// default 60 frames a second.
constexpr int kWarmupFps = 60;

// The text is accepted only when strtoll uses all of it in base 10 and the result lies in [low,
// high] inclusive. Empty text is refused first, because strtoll would read it as 0 with nothing
// left over. An overflowing number is clamped to the long long limits, so it fails every range
// this file uses.
bool ParseWhole(const std::string& text, long long low, long long high, long long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (end == nullptr || *end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// "A:B" or "A:B:C", each a whole number in its range.
bool ParseFields(const std::string& text, int count, const long long (*ranges)[2], long long* fields) {
  std::size_t start = 0;
  for (int i = 0; i < count; ++i) {
    // Only the last field runs to the end of the text; each earlier field needs a colon. With
    // count 3, "3:100:5" gives 3, 100 and 5. "3:100:5:7" fails, because the last field "5:7" is
    // not a whole number.
    const std::size_t colon = i + 1 < count ? text.find(':', start) : std::string::npos;
    if (i + 1 < count && colon == std::string::npos) return false;
    if (!ParseWhole(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start),
                    ranges[i][0], ranges[i][1], &fields[i]))
      return false;
    start = colon + 1;
  }
  return true;
}

bool ParseSize(const std::string& text, int* width, int* height) {
  // The split is at the first 'x': "640x480" gives 640 and 480, each of which must be 1 to 8192.
  // "640x480x2" fails on "480x2".
  const std::size_t x = text.find('x');
  long long w = 0, h = 0;
  if (x == std::string::npos || !ParseWhole(text.substr(0, x), 1, 8192, &w) ||
      !ParseWhole(text.substr(x + 1), 1, 8192, &h))
    return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

// Takes the page's frame, so that what was drawn is on the canvas.
void Present(CubeDemo* demo) { platform::SwapBuffers(demo->windowHandle); }

void SetTitle(CubeDemo* demo, const std::string& title) {
  platform::SetWindowText(demo->windowHandle, title.c_str());
}

}  // namespace

bool ParseFramePageArguments(int argc, char** argv, FramePageRequest* request, std::string* error) {
  *request = FramePageRequest{};
  // With no arguments at all, the result is true with the default request. Any other argument list
  // needs --frame or --fps, checked at the end.
  if (argc <= 1) return true;
  bool sized = false;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) {
      *error = name + " needs a value";
      return false;
    }
    // Every flag takes the next argument as its value, and ++i skips past it.
    const std::string value = argv[++i];
    long long fields[3] = {0, 0, 0};
    // The rows hold the ranges for order (int), tick (uint32) and frame count (int32); --fps uses
    // only the first two rows.
    static const long long kFrameRanges[3][2] = {
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
        {0, std::numeric_limits<std::uint32_t>::max()},
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}};
    if (name == "--frame") {
      if (!ParseFields(value, 3, kFrameRanges, fields)) {
        *error = "--frame takes ORDER:T:N";
        return false;
      }
      request->mode = FramePageMode::Frame;
      request->order = static_cast<int>(fields[0]);
      request->tick = static_cast<std::uint32_t>(fields[1]);
      request->frameCount = static_cast<std::int32_t>(fields[2]);
    } else if (name == "--fps") {
      if (!ParseFields(value, 2, kFrameRanges, fields)) {
        *error = "--fps takes ORDER:T";
        return false;
      }
      request->mode = FramePageMode::Fps;
      request->order = static_cast<int>(fields[0]);
      request->tick = static_cast<std::uint32_t>(fields[1]);
    } else if (name == "--size") {
      if (!ParseSize(value, &request->width, &request->height)) {
        *error = "--size takes WxH";
        return false;
      }
      sized = true;
    } else if (name == "--warmup") {
      long long k = 0;
      if (!ParseWhole(value, 0, 100000, &k)) {
        *error = "--warmup takes a whole number of frames";
        return false;
      }
      request->warmupFrames = static_cast<int>(k);
    } else if (name == "--seconds") {
      char* end = nullptr;
      const double seconds = std::strtod(value.c_str(), &end);
      // The negated test also rejects NaN, which fails both comparisons.
      if (value.empty() || end == nullptr || *end != '\0' || !(seconds > 0.0 && seconds <= 600.0)) {
        *error = "--seconds takes a number of seconds above 0, at most 600";
        return false;
      }
      request->seconds = seconds;
    } else {
      *error = "unknown argument " + name;
      return false;
    }
  }
  // Flags may repeat, and the later one overwrites; the mode is set by whichever of --frame and
  // --fps comes last.
  if (request->mode == FramePageMode::None || !sized) {
    *error = "--frame or --fps needs --size";
    return false;
  }
  // Without a positive --seconds, an fps run lasts 5 seconds.
  if (request->mode == FramePageMode::Fps && request->seconds <= 0.0) request->seconds = 5.0;
  return true;
}

int RunFramePage(const FramePageRequest& request) {
  // Never taken down: the program exits once the frames are drawn, and the
  // demo's window must keep the last one on the canvas.
  stage::FrameStage& frameStage = *new stage::FrameStage;
  std::string error;
  // The demo is created at 24 colour bits and never fullscreen.
  if (!frameStage.MakeDemo(DisplaySettings{request.width, request.height, kColourBits, false}, &error)) {
    std::fprintf(stderr, "rozeva: no WebGL context\n");
    return 1;
  }
  CubeDemo* demo = frameStage.demo();
  demo->Resize(request.width, request.height);
  if (request.mode == FramePageMode::Frame) {
    // The warm-up frames leave behind the state some scenes inherit.
    if (request.warmupFrames > 0 && !frameStage.WarmUp(stage::FrameClock{kWarmupFps}, request.warmupFrames)) {
      std::fprintf(stderr, "rozeva: the music module cannot be loaded; the warm-up follows it\n");
      return 2;
    }
    frameStage.Draw(request.order, request.tick, request.frameCount);
    Present(demo);
    SetTitle(demo, "frame ready");
    return 0;
  }
  // Each frame is drawn and presented as the demo's loop does it: the page
  // shows it at its next animation frame, which a browser run without a
  // frame-rate limit gives at once.
  const std::uint32_t startTick = platform::FaceServices().TickCount();
  std::int64_t frames = 0;
  for (;;) {
    const std::uint32_t now = platform::FaceServices().TickCount();
    // Unsigned subtraction keeps the elapsed time right even across a wrap of the tick count. For
    // example, 5.0 seconds gives a limit of 5000 ms.
    if (now - startTick >= static_cast<std::uint32_t>(request.seconds * 1000.0)) break;
    // The scene's tick moves on by the real elapsed time: a requested tick of 1000 with 250 ms
    // gone draws at 1250.
    frameStage.DrawNext(request.order, request.tick + (now - startTick));
    Present(demo);
    ++frames;
  }
  // The time is read again after the loop, so the elapsed time includes the last frame's draw and
  // swap.
  const double elapsed = (platform::FaceServices().TickCount() - startTick) / 1000.0;
  char title[64];
  std::snprintf(title, sizeof title, "fps %.1f", frames / elapsed);
  SetTitle(demo, title);
  return 0;
}
