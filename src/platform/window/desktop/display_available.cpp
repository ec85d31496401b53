/*
 * Checks whether an X display can be reached. DISPLAY must name one, and XOpenDisplay must succeed
 * on it. DisplayAvailable gives a yes or no, and XDisplayProblem gives the reason as text, which
 * is empty when the display opens. Each call opens and closes a connection of its own.
 */
#include "platform/window/display_available.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace platform {
namespace {

constexpr char kRemedy[] = "run it in an X or Xwayland session";

const char* DisplayName() {
  const char* name = std::getenv("DISPLAY");
  return name != nullptr && *name != '\0' ? name : nullptr;
}

bool CanOpen(const char* name) {
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}

}  // namespace

bool DisplayAvailable() {
  const char* name = DisplayName();
  return name != nullptr && CanOpen(name);
}

std::string XDisplayProblem() {
  const char* name = DisplayName();
  // An unset DISPLAY and an empty one both count as no display.
  if (name == nullptr) return std::string("needs an X display: ") + kRemedy;
  if (!CanOpen(name)) return std::string("cannot open the X display \"") + name + "\": " + kRemedy;
  return {};
}

}  // namespace platform
