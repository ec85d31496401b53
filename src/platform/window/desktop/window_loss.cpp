#include "platform/window/desktop/window_loss.h"

#include <SDL_syswm.h>

#include "platform/window/desktop/x_connection.h"

namespace platform {
namespace {

XErrorHandler previousHandler = nullptr;

Window* WindowWithXId(XID id) {
  for (Window* window : AllWindows())
    if (XWindowOf(window) == id) return window;
  return nullptr;
}

bool AnyWindowLost() {
  for (const Window* window : AllWindows())
    if (window->lost) return true;
  return false;
}

// Xlib's error handler is one for the whole process (FLTK's prints every
// error and carries on, SDL's puts the desktop mode back first). A request
// of ours on one of our own windows fails as BadDrawable or BadWindow only
// when the window no longer exists: that error ends here and marks the
// window. Once one is gone, SDL's own requests about it (coordinates
// translated for its last events) fail naming no window of ours: they end
// here too, while it closes. Xlib allows no requests from here, and needs
// none.
int NoteLossFromError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadDrawable || error->error_code == BadWindow) {
    if (Window* window = WindowWithXId(error->resourceid)) {
      window->lost = true;
      return 0;
    }
    if (AnyWindowLost()) return 0;
  }
  // SDL chains to the handler it found at its start; after a restart of
  // its video that may be this one, which must not go round in a circle.
  static bool passing = false;
  if (passing || previousHandler == nullptr) return 0;
  passing = true;
  previousHandler(display, error);
  passing = false;
  return 0;
}

}  // namespace

void WatchForWindowLoss() {
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  const XErrorHandler found = XSetErrorHandler(NoteLossFromError);
  if (found != NoteLossFromError) previousHandler = found;
}

void NoteWindowLoss(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type != DestroyNotify) return;
  if (Window* window = WindowWithXId(x.xdestroywindow.window)) window->lost = true;
}

std::vector<Window*> TakeLostWindows() {
  std::vector<Window*> lost;
  for (Window* window : AllWindows()) {
    if (!window->lost || window->lossReported) continue;
    window->lossReported = true;
    lost.push_back(window);
  }
  return lost;
}

}  // namespace platform
