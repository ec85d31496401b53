#pragma once
// A fixed-size modal window (the setup dialog, a message box) offers no
// minimise or maximise button: asked through the Motif hints every X
// window manager reads, and marked as a dialog, it gets a title bar with a
// close box (when closing means something) and can be moved. Platform layer
// only.

class Fl_Window;

namespace platform {

// For a shown window; the window manager redraws its frame on the change.
void OfferOnlyMoveAndClose(Fl_Window* window, bool closable);

// Moves a shown window so that the outer corner of its frame, once the
// window manager has reported the frame, is where its client's corner is
// now: a dialog placed at x, y has its frame's corner there, as on a
// desktop whose window positions include the frame.
void PutFrameCornerAtClientCorner(Fl_Window* window);

}  // namespace platform
