#pragma once
// The X screen's video mode, read and set with XRandR on our own
// connection to the display. The program changes the mode of the first
// output that is lit (the primary one when set), as a one-monitor desktop
// would; other outputs are left alone. A mode's size is the mode's own, as
// the output offers it: an output rotated to portrait shows a 640x480 mode
// as 480x640 (OutputArea). Platform layer only.

#include <X11/Xlib.h>

namespace platform {

struct ScreenMode {
  int width = 0;
  int height = 0;
};

inline bool operator==(ScreenMode a, ScreenMode b) { return a.width == b.width && a.height == b.height; }
inline bool operator!=(ScreenMode a, ScreenMode b) { return !(a == b); }

// Where the output lies on the X screen, and its size as shown (rotation
// applied).
struct OutputArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// False without XRandR or a lit output.
bool ReadScreenMode(Display* display, ScreenMode* mode);
bool ReadOutputArea(Display* display, OutputArea* area);
// True when the output offers a mode of exactly that size.
bool ScreenOffersMode(Display* display, ScreenMode mode);
// Switches the output to a mode of exactly that size, keeping its place
// and rotation; false when it has none or the server refuses.
bool SetScreenMode(Display* display, ScreenMode mode);

// True on Xwayland (a Wayland desktop's X server), known by its XWAYLAND
// extension (older ones also by their outputs' names). There a mode change is only emulated, for the
// connection that made it: the output keeps its size for every other
// client, and the emulation ends with that connection.
bool IsXwayland(Display* display);

}  // namespace platform
