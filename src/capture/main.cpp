// rozeva-capture: the demo rendered offline, frame by frame, on a virtual
// clock, with its music; see --help.

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "capture/capture_options.h"
#include "capture/capture_run.h"
#include "demo/demo_files.h"
#include "frame/renderer_start.h"
#include "gl/renderer.h"
#include "platform/files/data_folder.h"

namespace {

int Run(const capture::CaptureOptions& options, const std::string& dataFolder) {
  switch (options.mode) {
    case capture::CaptureMode::Help:
      std::fputs(capture::CaptureUsage(), stdout);
      return capture::kExitDone;
    case capture::CaptureMode::Version:
      std::printf("rozeva-capture %s\n", ROZEVA_VERSION);
      return capture::kExitDone;
    case capture::CaptureMode::SingleFrame:
      return capture::RunSingleFrame(options, dataFolder);
    case capture::CaptureMode::Video:
      break;
  }
  return capture::RunVideoCapture(options, dataFolder);
}

}  // namespace

int main(int argc, char** argv) {
  // A failing ffmpeg shows as a failed write, not as a killed capture.
  std::signal(SIGPIPE, SIG_IGN);
  const capture::ParsedOptions parsed = capture::ParseCaptureOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "rozeva-capture: %s\n", parsed.error.c_str());
    return capture::kExitBadUsage;
  }
  StartRenderer(parsed.options.renderer);
  // Without --assets the files are found as the demo finds them. The run
  // enters that folder only after making the output paths absolute, so
  // --out stays relative to the user's folder.
  const std::string dataFolder = files::FindDataFolder(DemoFileNames());
  try {
    return Run(parsed.options, dataFolder);
  } catch (const std::exception& failure) {
    // Whatever was not foreseen still ends in one line, with the files of
    // this run removed on the way out.
    std::fprintf(stderr, "rozeva-capture: %s\n", failure.what());
    return capture::kExitFailed;
  }
}
