// rozeva-capture: the demo rendered offline, frame by frame, on a virtual
// clock, with its music; see --help.

#include <csignal>
#include <cstdio>

#include "capture/capture_options.h"
#include "capture/capture_run.h"

int main(int argc, char** argv) {
  // A failing ffmpeg shows as a failed write, not as a killed capture.
  std::signal(SIGPIPE, SIG_IGN);
  const capture::ParsedOptions parsed = capture::ParseCaptureOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "rozeva-capture: %s\n", parsed.error.c_str());
    return capture::kExitBadUsage;
  }
  switch (parsed.options.mode) {
    case capture::CaptureMode::Help:
      std::fputs(capture::CaptureUsage(), stdout);
      return capture::kExitDone;
    case capture::CaptureMode::SingleFrame:
      return capture::RunSingleFrame(parsed.options, ROZEVA_ASSETS_DIR);
    case capture::CaptureMode::Video:
      break;
  }
  return capture::RunVideoCapture(parsed.options, ROZEVA_ASSETS_DIR);
}
