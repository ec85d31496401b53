#include "platform/display_modes/desktop/wm_fullscreen.h"

#include <SDL.h>
#include <X11/Xatom.h>

#include <chrono>
#include <thread>

#include "platform/display_modes/desktop/x_property.h"
#include "platform/window/desktop/x_connection.h"
#include "platform/window/key_codes.h"
#include "platform/window/message_queue.h"

namespace platform {
namespace {

constexpr long kStateRemove = 0;               // _NET_WM_STATE actions
constexpr long kStateAdd = 1;
constexpr long kSourceApplication = 1;         // the request comes from the program
constexpr auto kStatePoll = std::chrono::milliseconds(10);
constexpr int kStatePolls = 100;               // a window manager answers within a second
constexpr std::int64_t kOneKeyPress = 1;       // KeyDown's lParam: one press, no repeat

Atom AtomNamed(Display* display, const char* name) { return XInternAtom(display, name, False); }

// Up to this many atoms or windows in a property we read.
constexpr long kMaxItems = 1024;

// A window's property of 32-bit items, empty when it is not there.
std::vector<long> LongProperty(Display* display, ::Window window, Atom property, Atom type) {
  std::vector<long> values;
  ReadLongProperty(display, window, property, type, kMaxItems, &values);
  return values;
}

bool Holds(const std::vector<long>& values, Atom atom) {
  for (long value : values)
    if (static_cast<Atom>(value) == atom) return true;
  return false;
}

bool ShowsFullscreen(Display* display, ::Window window) {
  return Holds(LongProperty(display, window, AtomNamed(display, "_NET_WM_STATE"), XA_ATOM),
               AtomNamed(display, "_NET_WM_STATE_FULLSCREEN"));
}

// A request about the window to the window manager (EWMH client message).
void SendWmRequest(Display* display, ::Window window, const char* type, long first, long second,
                   long third) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = AtomNamed(display, type);
  event.xclient.format = 32;
  event.xclient.data.l[0] = first;
  event.xclient.data.l[1] = second;
  event.xclient.data.l[2] = third;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XFlush(display);
}

void SendStateRequest(Display* display, ::Window window, long action) {
  const long fullscreen = static_cast<long>(AtomNamed(display, "_NET_WM_STATE_FULLSCREEN"));
  SendWmRequest(display, window, "_NET_WM_STATE", action, fullscreen, 0);
}

void AwaitState(Display* display, ::Window window, bool fullscreen) {
  for (int poll = 0; poll < kStatePolls && ShowsFullscreen(display, window) != fullscreen; ++poll)
    std::this_thread::sleep_for(kStatePoll);
}

// A window manager works out a fullscreen window's size from the outputs
// as it last saw them: right after a mode change it must have seen the new
// screen first, which it tells by the desktop's size it publishes
// (_NET_DESKTOP_GEOMETRY). One that publishes none is not waited for.
void AwaitWmSeesScreen(Display* display) {
  ::Window root = None;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border, &depth)) return;
  const Atom geometry = AtomNamed(display, "_NET_DESKTOP_GEOMETRY");
  for (int poll = 0; poll < kStatePolls; ++poll) {
    const std::vector<long> seen = LongProperty(display, root, geometry, XA_CARDINAL);
    if (seen.size() != 2 || (seen[0] == static_cast<long>(width) && seen[1] == static_cast<long>(height))) return;
    std::this_thread::sleep_for(kStatePoll);
  }
}

}  // namespace

bool EnterWmFullscreen(Window* window, int width, int height) {
  if (window->sdl == nullptr) return false;
  SDL_DisplayMode mode{};  // any pixel format and refresh rate
  mode.w = width;
  mode.h = height;
  if (SDL_SetWindowDisplayMode(window->sdl, &mode) != 0) return false;
  if (SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN) != 0) return false;
  window->wmFullscreen = true;
  // Until the window manager shows it, a state without it is no end.
  if (Display* display = XDisplayOf(window)) AwaitState(display, XWindowOf(window), true);
  return true;
}

bool WmOffersFullscreen(Display* display) {
  const Atom check = AtomNamed(display, "_NET_SUPPORTING_WM_CHECK");
  const std::vector<long> manager = LongProperty(display, DefaultRootWindow(display), check, XA_WINDOW);
  if (manager.size() != 1) return false;
  // A manager that has gone leaves its root property behind; its own
  // window names itself only while it is there.
  const std::vector<long> self = LongProperty(display, static_cast<::Window>(manager[0]), check, XA_WINDOW);
  if (self.size() != 1 || self[0] != manager[0]) return false;
  return Holds(LongProperty(display, DefaultRootWindow(display), AtomNamed(display, "_NET_SUPPORTED"), XA_ATOM),
               AtomNamed(display, "_NET_WM_STATE_FULLSCREEN"));
}

void RequestWmFullscreen(Window* window) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return;
  const ::Window xWindow = XWindowOf(window);
  AwaitWmSeesScreen(display);
  SendStateRequest(display, xWindow, kStateAdd);
  window->wmFullscreen = true;
  AwaitState(display, xWindow, true);
  ActivateWindow(window);
}

void ActivateWindow(Window* window) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return;
  SendWmRequest(display, XWindowOf(window), "_NET_ACTIVE_WINDOW", kSourceApplication, CurrentTime, None);
}

bool IsPanel(Display* display, ::Window window) {
  return Holds(LongProperty(display, window, AtomNamed(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM),
               AtomNamed(display, "_NET_WM_WINDOW_TYPE_DOCK"));
}

void LeaveWmFullscreen(Window* window) {
  if (!window->wmFullscreen) return;
  window->wmFullscreen = false;
  if (!ReachableWindow(window)) return;
  if ((SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window->sdl, 0);
    return;
  }
  Display* display = XDisplayOf(window);
  if (display == nullptr) return;
  SendStateRequest(display, XWindowOf(window), kStateRemove);
  // The window manager puts back the window's old geometry; ours comes
  // after it.
  AwaitState(display, XWindowOf(window), false);
}

void ReportFullscreenEnded(Window* window) {
  window->fullscreen = false;
  PostMessage(window, MessageId::KeyDown, KeyForLetter('F'), kOneKeyPress);
}

void NoteWmStateChange(const XEvent& event) {
  if (event.type != PropertyNotify) return;
  Display* display = event.xproperty.display;
  if (event.xproperty.atom != AtomNamed(display, "_NET_WM_STATE")) return;
  for (Window* window : AllWindows()) {
    if (!window->wmFullscreen || !window->fullscreen || XWindowOf(window) != event.xproperty.window) continue;
    // The property as it is now: changes the window manager made before
    // our request took effect are still in the queue.
    if (ShowsFullscreen(display, event.xproperty.window)) return;
    // Reported once; leaving puts the rest (SDL's state, the mode) right.
    ReportFullscreenEnded(window);
    return;
  }
}

}  // namespace platform
