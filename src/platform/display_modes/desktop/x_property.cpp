/*
 * Reads a format-32 window property into longs with X errors silenced for the call, so a window
 * that vanishes mid-read just yields false.
 */
#include "platform/display_modes/desktop/x_property.h"

namespace platform {

bool ReadLongProperty(Display* display, ::Window window, Atom property, Atom type, long maxItems,
                      std::vector<long>* values) {
  // The first sync lets earlier errors reach the previous handler; the second, before it is
  // restored, keeps this call's errors in the silent one.
  XSync(display, False);
  auto* previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Atom gotType = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const bool ok = XGetWindowProperty(display, window, property, 0, maxItems, False, type, &gotType, &format,
                                     &count, &remaining, &data) == Success &&
                  gotType == type && format == 32 && data != nullptr;
  if (ok) {
    const auto* items = reinterpret_cast<const long*>(data);
    values->assign(items, items + count);
  }
  if (data != nullptr) XFree(data);
  XSync(display, False);
  XSetErrorHandler(previous);
  return ok;
}

}  // namespace platform
