/*
 * Drives windows through Xlib, opening a separate display connection for each call. WaitForWindow
 * repeatedly searches the window tree for a viewable window with a given name; RequestClose sends
 * it a WM_DELETE_WINDOW client message; PressKeys hands keystrokes to the xdotool command. Window
 * ids pass between these calls as unsigned long.
 */
#include "support/x11_driver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace x11_driver {
namespace {

// The interval between searches; a 100 ms timeout allows 6 searches.
constexpr int kPollMs = 20;

// WM_NAME as FLTK sets it, or as UTF-8 text as SDL sets it.
std::string NameOf(Display* display, ::Window window) {
  XTextProperty property{};
  if (XGetWMName(display, window, &property) == 0 || property.value == nullptr) return "";
  // nitems gives the length, so the raw bytes are copied without needing a terminator or any
  // encoding conversion.
  std::string name(reinterpret_cast<const char*>(property.value), property.nitems);
  XFree(property.value);
  return name;
}

unsigned long FindIn(Display* display, ::Window parent, const std::string& name) {
  ::Window root = 0, parentOut = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  // The search is depth-first into children, so a window that a window manager has placed under a
  // frame is still found.
  if (XQueryTree(display, parent, &root, &parentOut, &children, &count) == 0) return 0;
  unsigned long found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes;
    // Only an exact name on a viewable window counts, so an unmapped window with that name is
    // passed over.
    if (NameOf(display, children[i]) == name && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
        attributes.map_state == IsViewable)
      found = children[i];
    // A match anywhere in the subtree sets found, which ends the loop.
    if (found == 0) found = FindIn(display, children[i], name);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

unsigned long WaitForWindow(const std::string& name, int timeoutMs) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 0;
  unsigned long found = 0;
  // Each attempt searches the whole tree again from the root.
  for (int waited = 0; waited <= timeoutMs && found == 0; waited += kPollMs) {
    found = FindIn(display, DefaultRootWindow(display), name);
    if (found == 0) std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
  XCloseDisplay(display);
  return found;
}

bool RequestClose(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  // The close request is a WM_PROTOCOLS message of 32-bit items, with the WM_DELETE_WINDOW atom in
  // l[0].
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // An empty event mask sends the event to the client that created the window; a nonzero result
  // means only that it was sent, not that it was handled.
  const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
  XFlush(display);
  XCloseDisplay(display);
  return sent;
}

bool PressKeys(unsigned long window, const std::string& keys) {
  // keys is pasted into the shell command unquoted, so space-separated names become separate
  // xdotool keys; --sync waits for focus, and a 50 ms delay separates keys.
  const std::string command =
      "xdotool windowfocus --sync " + std::to_string(window) + " key --delay 50 " + keys + " 2>/dev/null";
  // The result is true only when the shell reports exit status 0.
  return std::system(command.c_str()) == 0;
}

}  // namespace x11_driver
