#pragma once
// A fixed-size modal window (the setup dialog, a message box) offers no
// minimise or maximise button: asked through the Motif hints every X
// window manager reads, it gets a title bar with a close box (when closing
// means something) and can be moved. Platform layer only.

class Fl_Window;

namespace platform {

// For a shown window; the window manager redraws its frame on the change.
void OfferOnlyMoveAndClose(Fl_Window* window, bool closable);

}  // namespace platform
