/*
 * Opens FLTK's display and reads the primary output's area over that same connection. On visuals
 * other than TrueColor or DirectColor, it turns off Xft's XRender path once per connection.
 */
#include "platform/dialogs/desktop/fltk_display.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xft/Xft.h>

#include "platform/dialogs/desktop/fltk_options.h"
#include "platform/display_modes/desktop/screen_modes.h"

namespace platform {

void OpenFltkDisplay() {
  static Display* prepared = nullptr;
  FixFltkOptions();
  fl_open_display();
  // prepared holds the connection already set up, so repeated calls add no second default pattern,
  // while a newly opened connection is set up again.
  if (fl_display == nullptr || fl_display == prepared) return;
  prepared = fl_display;
  const int visualClass = fl_visual->c_class;
  if (visualClass == TrueColor || visualClass == DirectColor) return;
  // Read by Xft whenever it opens a font; Xft owns the pattern from here.
  FcPattern* defaults = FcPatternCreate();
  FcPatternAddBool(defaults, XFT_RENDER, FcFalse);
  XftDefaultSet(fl_display, defaults);
}

bool ReadPrimaryArea(OutputArea* area) {
  OpenFltkDisplay();
  return fl_display != nullptr && ReadOutputArea(fl_display, area);
}

}  // namespace platform
