/*
 * Writes Motif window manager hints on a shown FLTK window, asking for move and optionally close
 * as its only functions, and a border, title and window menu as its only decorations.
 */
#include "platform/window/fixed_window_decoration.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>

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
  // The hints need the window's X id and FLTK's display, so a window that is not shown, or a
  // display that is not open, is left alone.
  if (window == nullptr || !window->shown() || fl_display == nullptr) return;
  const long hints[kHintValues] = {
      static_cast<long>(kHintFunctions | kHintDecorations),
      static_cast<long>(kFunctionMove | (closable ? kFunctionClose : 0)),
      static_cast<long>(kDecorationBorder | kDecorationTitle | kDecorationMenu), 0, 0};
  // The property's own atom serves as its type as well.
  const Atom property = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(fl_display, fl_xid(window), property, property, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), kHintValues);
  // Flushed so the hints reach the server without waiting for FLTK's next flush.
  XFlush(fl_display);
}

}  // namespace platform
