#pragma once
// The two things rozeva-capture does: a whole capture (video, or frames and
// a WAV) and a single frame. Each returns the process's exit code: 0 done,
// 1 the capture failed, 2 the options or the assets are unusable. Failures
// are one line on standard error.

#include <string>

#include "capture/capture_options.h"

namespace capture {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadUsage = 2;

int RunVideoCapture(const CaptureOptions& options, const std::string& bundledAssets);
int RunSingleFrame(const CaptureOptions& options, const std::string& bundledAssets);

}  // namespace capture
