#pragma once
// The frame a window manager reports for a top-level X window
// (_NET_FRAME_EXTENTS). It comes some time after the window is mapped or
// its decoration changes, and in steps; sizes and corners worked out
// before then take the frame for zero. Platform layer only.

#include <X11/Xlib.h>

namespace platform {

struct FrameReport {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// Waits, a bounded time, until the report fits the window's decoration (a
// frame when `bordered`, none otherwise) and has held for a moment; *frame
// gets the last report. False at once when no running window manager
// reports frames (frame left at zero).
bool AwaitFrameReport(Display* display, ::Window window, bool bordered, FrameReport* frame);

}  // namespace platform
