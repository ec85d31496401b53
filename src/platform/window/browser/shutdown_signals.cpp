// A page gets no signals: closing its tab ends everything at once, and a
// fullscreen canvas leaves fullscreen with it.

#include "platform/window/shutdown_signals.h"

namespace platform {

void InstallShutdownSignals() {}

int TakeShutdownSignal() { return 0; }

bool ShutdownSignalPending() { return false; }

}  // namespace platform
