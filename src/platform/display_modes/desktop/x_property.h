#pragma once
// Reading another client's window property, which may vanish with its
// window at any moment. Platform layer only.

#include <X11/Xlib.h>

#include <vector>

namespace platform {

// A window's property of 32-bit items of the given type (Xlib hands them
// over as longs), at most maxItems of them; false when the window or the
// property is not there. A window that is gone raises no error report.
bool ReadLongProperty(Display* display, ::Window window, Atom property, Atom type, long maxItems,
                      std::vector<long>* values);

}  // namespace platform
