#include "platform/display_modes/display_modes.h"

#include <SDL.h>

#include <unistd.h>

#include "platform/display_modes/desktop/display_mode_events.h"
#include "platform/display_modes/desktop/display_mode_guard.h"
#include "platform/display_modes/desktop/display_mode_ledger.h"
#include "platform/display_modes/desktop/screen_modes.h"
#include "platform/display_modes/desktop/wm_fullscreen.h"
#include "platform/window/desktop/window_internal.h"
#include "platform/window/desktop/x_connection.h"

namespace platform {
namespace {

constexpr int kPrimaryDisplay = 0;

// Mode changes go through the connection that owns the window (SDL's), so
// that Xwayland, which emulates a mode for one client only, applies it to
// our window. SDL's idea of the desktop (taken at start-up) is not asked,
// since another copy of the program may have changed the mode before that.
Display* ModeDisplay() { return ProgramXDisplay(); }

// This copy's change while one is in effect.
ModeRecord ownChange{};
bool changeInEffect = false;
// Fullscreen asked of a Wayland desktop's window manager is in effect.
bool wmFullscreenInEffect = false;
// The fullscreen window lost the focus to another program's: the desktop
// has its mode back and our window is iconified until it is given the
// focus again.
bool away = false;

// This copy, as other copies find it: its window (whose _NET_WM_PID SDL
// sets) and process id.
ModeOwner Owner() {
  const ::Window window = AllWindows().empty() ? None : XWindowOf(AllWindows().front());
  return ModeOwner{window, static_cast<long>(getpid())};
}

void MarkWindowsFullscreen(bool on) {
  for (Window* window : AllWindows()) window->fullscreen = on;
}

// Plain X: a window manager that offers fullscreen is asked for it, on the
// output whose mode is ours, so that the window covers that output above
// panels and docks. Without one, the caller's borderless window at the
// origin is placed on the output (window/desktop/window.cpp).
void EnterPlainXFullscreen(Display* display) {
  MarkWindowsFullscreen(true);
  OutputArea area;
  if (!WmOffersFullscreen(display) || !ReadOutputArea(display, &area)) return;
  for (Window* window : AllWindows()) {
    if (window->sdl == nullptr) continue;
    SDL_SetWindowBordered(window->sdl, SDL_FALSE);
    SDL_SetWindowPosition(window->sdl, area.x, area.y);
    RequestWmFullscreen(window);
  }
}

// The window that has the focus when it is none of ours, nor nobody: the
// focus went to another program (Alt+Tab, a click). None otherwise.
::Window FocusElsewhere(Display* display) {
  ::Window focus = None;
  int revertTo = 0;
  XGetInputFocus(display, &focus, &revertTo);
  if (focus == PointerRoot || focus == DefaultRootWindow(display)) return None;
  for (const Window* window : AllWindows())
    if (XWindowOf(window) == focus) return None;
  return focus;
}

// Switches to the wanted mode and records it, with the user's mode that
// the screen shows (or that another copy recorded) as the one to put back.
bool SetAndRecordMode(Display* display, ScreenMode current, ScreenMode wanted) {
  const ScreenMode users = changeInEffect ? ownChange.user : UsersMode(display, current);
  if (!SetScreenMode(display, wanted)) return false;
  ownChange = ModeRecord{users, wanted, Owner()};
  changeInEffect = true;
  RecordModeChange(display, ownChange);
  GuardModeRecord(ownChange);
  return true;
}

// The emulated mode lives as long as our connection and nobody else sees
// it: no record for other copies, no watcher.
DisplayChange ChangeEmulatedMode(ScreenMode wanted) {
  for (Window* window : AllWindows()) {
    if (EnterWmFullscreen(window, wanted.width, wanted.height)) continue;
    for (Window* entered : AllWindows()) LeaveWmFullscreen(entered);
    return DisplayChange::Refused;
  }
  wmFullscreenInEffect = true;
  MarkWindowsFullscreen(true);
  return DisplayChange::Successful;
}

}  // namespace

// The mode is changed with XRandR on the primary output (keeping its place
// and turn), and a window manager that offers fullscreen is asked to make
// the window cover that output; without one the caller's borderless window
// at the origin is placed there (window/desktop/window.cpp). The colour
// depth is the display's own: X does not change it. On Xwayland the mode
// is only emulated for our window, and only a window the compositor makes
// fullscreen is scaled to the output: there SDL asks the window manager.
DisplayChange ChangeFaceDisplayMode(const DisplayModeRequest& request) {
  if (!EnsureVideo()) return DisplayChange::Refused;
  const ScreenMode wanted{request.width, request.height};
  Display* display = ModeDisplay();
  ScreenMode current;
  if (display == nullptr || !ReadScreenMode(display, &current)) {
    // No XRandR: only the mode the screen is in can be had.
    const DisplaySize desktop = FaceDesktopSize();
    if (desktop.width != wanted.width || desktop.height != wanted.height) return DisplayChange::Refused;
    MarkWindowsFullscreen(true);
    return DisplayChange::Successful;
  }
  if (!ScreenOffersMode(display, wanted)) return DisplayChange::Refused;
  if (IsXwayland(display)) return ChangeEmulatedMode(wanted);
  // The screen in the wanted mode already (the desktop's own mode, or one
  // another copy set and will put back) needs no change, and leaves
  // nothing of ours to restore.
  if ((current != wanted || changeInEffect) && !SetAndRecordMode(display, current, wanted))
    return DisplayChange::Refused;
  EnterPlainXFullscreen(display);
  return DisplayChange::Successful;
}

void RestoreFaceDisplayMode() {
  MarkWindowsFullscreen(false);
  // Xwayland's fullscreen and the plain X window manager's alike.
  wmFullscreenInEffect = false;
  for (Window* window : AllWindows()) LeaveWmFullscreen(window);
  if (!changeInEffect) return;
  changeInEffect = false;
  // Away, the desktop has had its mode back since the focus went.
  away = false;
  // Over a connection another client killed (the program then ends on the
  // X I/O error) nothing can be read or restored: the watcher keeps the
  // record and restores once the program is gone.
  Display* display = ModeDisplay();
  ScreenMode current;
  if (display == nullptr || !ReadScreenMode(display, &current)) return;
  RestoreRecordedMode(display, ownChange);
  GuardModeRecord(ModeRecord{});
}

// As shown: a portrait output's size is portrait.
DisplaySize FaceDesktopSize() {
  OutputArea area;
  if (Display* display = ModeDisplay(); display != nullptr && ReadOutputArea(display, &area))
    return DisplaySize{area.width, area.height};
  SDL_DisplayMode mode;
  if (!EnsureVideo() || SDL_GetDesktopDisplayMode(kPrimaryDisplay, &mode) != 0) return DisplaySize{};
  return DisplaySize{mode.w, mode.h};
}

void NoteFocusLost(Window* window) {
  Display* display = ModeDisplay();
  if (!window->fullscreen || window->sdl == nullptr || display == nullptr) return;
  const ::Window focus = FocusElsewhere(display);
  if (focus == None) return;
  // A panel that took the focus while drawing itself for the new mode is
  // not the user going elsewhere.
  if (window->wmFullscreen && IsPanel(display, focus)) return ActivateWindow(window);
  // Without a window manager nothing could bring an iconified window back.
  if (!changeInEffect || away || !WmOffersFullscreen(display)) return;
  away = true;
  RestoreRecordedMode(display, ownChange);
  GuardModeRecord(ModeRecord{});
  SDL_MinimizeWindow(window->sdl);
}

void NoteFocusGained(Window* window) {
  if (!away) return;
  away = false;
  Display* display = ModeDisplay();
  ScreenMode current;
  changeInEffect = false;  // the desktop's mode is the screen's now
  if (display == nullptr || !ReadScreenMode(display, &current) ||
      !SetAndRecordMode(display, current, ownChange.set)) {
    // The mode cannot be had again: the window goes back to being one.
    ReportFullscreenEnded(window);
    return;
  }
  EnterPlainXFullscreen(display);
  SDL_RaiseWindow(window->sdl);
}

}  // namespace platform
