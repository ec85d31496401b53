/*
 * Two helpers for a shown FLTK window on X. Both need the window's X id, so they return at once
 * for a null or unshown window or an unopened display. One writes Motif hints and a dialog window
 * type so the window manager offers only move and, when asked, close. The other shifts the window
 * by its reported frame.
 */
#include "platform/dialogs/desktop/fixed_window_decoration.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include "platform/window/desktop/frame_report.h"

namespace platform {
namespace {

// The Motif window manager hints, as the window managers read them.
constexpr unsigned long kHintFunctions = 1ul << 0;
constexpr unsigned long kHintDecorations = 1ul << 1;
constexpr unsigned long kFunctionMove = 1ul << 2;
constexpr unsigned long kFunctionClose = 1ul << 5;
constexpr unsigned long kDecorationBorder = 1ul << 1;
constexpr unsigned long kDecorationTitle = 1ul << 3;
constexpr unsigned long kDecorationMenu = 1ul << 4;
constexpr int kHintValues = 5;  // flags, functions, decorations, input mode, status

}  // namespace

void OfferOnlyMoveAndClose(Fl_Window* window, bool closable) {
  if (window == nullptr || !window->shown() || fl_display == nullptr) return;
  // Five longs in Motif order: flags marking the functions and decorations fields as used, the
  // allowed functions, the decorations, then input mode and status left at 0.
  const long hints[kHintValues] = {
      static_cast<long>(kHintFunctions | kHintDecorations),
      static_cast<long>(kFunctionMove | (closable ? kFunctionClose : 0)),
      static_cast<long>(kDecorationBorder | kDecorationTitle | kDecorationMenu), 0, 0};
  const Atom property = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
  const ::Window xid = fl_xid(window);
  // Format 32 data is handed to Xlib as an array of long, and the property's type is its own atom.
  XChangeProperty(fl_display, xid, property, property, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), kHintValues);
  // Some window managers keep the minimise button whatever the Motif hints
  // say, but give a dialog none.
  const Atom type = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE", False);
  const Atom dialogType = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(fl_display, xid, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dialogType), 1);
  XFlush(fl_display);
}

void PutFrameCornerAtClientCorner(Fl_Window* window) {
  if (window == nullptr || !window->shown() || fl_display == nullptr) return;
  FrameReport frame;
  // Without a frame report the window stays where it is.
  if (!AwaitFrameReport(fl_display, fl_xid(window), window->border() != 0, &frame)) return;
  // Take a frame 4 pixels wide with a 24-pixel title, over a client at 100, 100: the client moves
  // to 104, 124, which leaves the frame's corner at 100, 100.
  if (frame.left != 0 || frame.top != 0) window->position(window->x() + frame.left, window->y() + frame.top);
}

}  // namespace platform
