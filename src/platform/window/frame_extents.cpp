#include "platform/window/frame_extents.h"

#include <SDL_syswm.h>

#include "platform/window/frame_report.h"

namespace platform {

void AwaitFrame(Window* window) {
  if (window->sdl == nullptr) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
  FrameReport frame;
  if (!AwaitFrameReport(info.info.x11.display, info.info.x11.window, window->style == WindowStyle::Overlapped,
                        &frame))
    return;
  // SDL reads the report from its event; its own moves take the frame off.
  SDL_PumpEvents();
}

}  // namespace platform
