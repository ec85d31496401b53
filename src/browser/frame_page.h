#pragma once
// The page's two ways of drawing without the dialog and the music, asked
// for by the page's address and passed on as arguments:
//   --frame ORDER:T:N --size WxH [--warmup K]  one frame, as the capture
//        program's --frame draws it, left on the canvas; then the title
//        says "frame ready";
//   --fps ORDER:T --size WxH --seconds S  the scene of ORDER from tick T on
//        for S seconds of drawing as fast as the page can; then the title
//        says "fps F".

#include <cstdint>
#include <string>

enum class FramePageMode { None, Frame, Fps };

struct FramePageRequest {
  FramePageMode mode = FramePageMode::None;
  int order = 0;
  std::uint32_t tick = 0;
  std::int32_t frameCount = 1;
  int width = 0;
  int height = 0;
  int warmupFrames = 0;
  double seconds = 0.0;
};

// False, with the reason, for arguments that ask for neither mode properly.
// No arguments at all ask for the demo (mode None).
bool ParseFramePageArguments(int argc, char** argv, FramePageRequest* request, std::string* error);

// Draws what the request asks for; the program's exit code.
int RunFramePage(const FramePageRequest& request);
