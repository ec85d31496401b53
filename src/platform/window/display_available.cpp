/*
 * Checks for an X display by opening a connection and closing it at once.
 */
#include "platform/window/display_available.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace platform {

bool DisplayAvailable() {
  const char* name = std::getenv("DISPLAY");
  // An unset or empty DISPLAY counts as no display, without trying to connect.
  if (name == nullptr || *name == '\0') return false;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}

}  // namespace platform
