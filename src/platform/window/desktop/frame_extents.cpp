#include "platform/window/desktop/frame_extents.h"

#include <SDL.h>

#include "platform/window/desktop/frame_report.h"
#include "platform/window/desktop/x_connection.h"

namespace platform {

void AwaitFrame(Window* window) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return;
  FrameReport frame;
  if (!AwaitFrameReport(display, XWindowOf(window), window->style == WindowStyle::Overlapped, &frame))
    return;
  // SDL reads the report from its event; its own moves take the frame off.
  SDL_PumpEvents();
}

}  // namespace platform
