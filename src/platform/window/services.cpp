/*
 * Routes the platform shorthands to the test's installed services or else to the face's own, and
 * tracks whether the display mode was changed so that it is restored only once.
 */
#include "platform/window/services.h"

#include <cstdlib>

#include "platform/window/shutdown_signals.h"

namespace platform {
namespace {

Services* installed = nullptr;
bool modeChanged = false;

void RestoreAtExit() { RestoreDisplayMode(); }

}  // namespace

Services& Current() {
  if (installed != nullptr) return *installed;
  return FaceServices();
}

void Install(Services* services) { installed = services; }

MessageAnswer ShowMessage(WindowId owner, const std::string& text, const std::string& caption,
                          MessageButtons buttons, MessageIcon icon) {
  return Current().ShowMessage(MessageBoxRequest{owner, text, caption, buttons, icon});
}

DisplayChange ChangeDisplayMode(int width, int height, int bitsPerPixel) {
  const DisplayChange result = Current().ChangeDisplayMode({width, height, bitsPerPixel});
  if (result == DisplayChange::Successful) {
    // The static makes the atexit registration happen only once, however many successful changes
    // follow.
    static const bool registered = std::atexit(RestoreAtExit) == 0;
    (void)registered;
    InstallShutdownSignals();
    modeChanged = true;
  }
  return result;
}

void RestoreDisplayMode() {
  // The flag is cleared before the call, so an atexit restore after an explicit one does nothing.
  if (!modeChanged) return;
  modeChanged = false;
  Current().RestoreDisplayMode();
}

bool DisplayModeChanged() { return modeChanged; }

}  // namespace platform
