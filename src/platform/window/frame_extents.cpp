#include "platform/window/frame_extents.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {
namespace {

constexpr auto kFrameWait = std::chrono::milliseconds(500);  // longest wait for the report
constexpr auto kFramePoll = std::chrono::milliseconds(5);
constexpr long kExtentValues = 4;  // left, right, top, bottom

bool ReadCardinals(Display* display, ::Window window, Atom property, long count,
                   std::vector<long>* values) {
  Atom type = None;
  int format = 0;
  unsigned long got = 0, remaining = 0;
  unsigned char* data = nullptr;
  const bool ok = XGetWindowProperty(display, window, property, 0, count, False, AnyPropertyType, &type,
                                     &format, &got, &remaining, &data) == Success &&
                  format == 32 && data != nullptr;
  if (ok) {
    const auto* items = reinterpret_cast<const long*>(data);
    values->assign(items, items + got);
  }
  if (data != nullptr) XFree(data);
  return ok;
}

// True when a window manager runs that lists _NET_FRAME_EXTENTS among the
// hints it supports.
bool ManagerReportsFrames(Display* display, Atom extents) {
  constexpr long kMaxSupported = 1024;
  std::vector<long> supported;
  if (!ReadCardinals(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False),
                     kMaxSupported, &supported))
    return false;
  return std::find(supported.begin(), supported.end(), static_cast<long>(extents)) != supported.end();
}

bool FrameFitsStyle(Display* display, ::Window window, Atom extents, bool bordered) {
  std::vector<long> values;
  const bool reported = ReadCardinals(display, window, extents, kExtentValues, &values) &&
                        values.size() == kExtentValues;
  const bool anyFrame = reported && std::any_of(values.begin(), values.end(), [](long v) { return v > 0; });
  return bordered ? anyFrame : !anyFrame;
}

}  // namespace

void AwaitFrame(Window* window) {
  if (window->sdl == nullptr) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  if (!ManagerReportsFrames(display, extents)) return;
  const bool bordered = window->style == WindowStyle::Overlapped;
  const auto deadline = std::chrono::steady_clock::now() + kFrameWait;
  for (;;) {
    XSync(display, False);
    if (FrameFitsStyle(display, info.info.x11.window, extents, bordered)) break;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kFramePoll);
  }
  // SDL reads the report from its event; its own moves take the frame off.
  SDL_PumpEvents();
}

}  // namespace platform
