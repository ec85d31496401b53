#include "platform/window/desktop/real_services.h"

#include <SDL.h>

#include <unistd.h>

#include <ctime>

#include "platform/window/desktop/display_mode_guard.h"
#include "platform/window/desktop/display_mode_ledger.h"
#include "platform/window/desktop/message_box_window.h"
#include "platform/window/desktop/screen_modes.h"
#include "platform/window/desktop/window_internal.h"
#include "platform/window/desktop/wm_fullscreen.h"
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

// This copy, as other copies find it: its window (whose _NET_WM_PID SDL
// sets) and process id.
ModeOwner Owner() {
  const ::Window window = AllWindows().empty() ? None : XWindowOf(AllWindows().front());
  return ModeOwner{window, static_cast<long>(getpid())};
}

void MarkWindowsFullscreen(bool on) {
  for (Window* window : AllWindows()) window->fullscreen = on;
}

}  // namespace

std::uint32_t RealServices::TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Unsigned arithmetic wraps at 2^32 ms (49.7 days), as the count should.
  const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

MessageAnswer RealServices::ShowMessage(const MessageBoxRequest& request) {
  return RunMessageBoxWindow(request);
}

WindowId RealServices::FocusedWindow() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
  SDL_Window* focused = SDL_GetKeyboardFocus();
  return focused != nullptr ? SDL_GetWindowID(focused) : 0;
}

// The mode is changed with XRandR and the caller then makes its window a
// borderless one at the screen's origin, as on a desktop that changes modes
// by itself; SDL's own fullscreen would place the window through the window
// manager, and without one leave it where it was. The colour depth is the
// display's own: X does not change it. On Xwayland the mode is only
// emulated for our window, and only a window the compositor makes
// fullscreen is scaled to the output: there the window manager is asked.
DisplayChange RealServices::ChangeDisplayMode(const DisplayModeRequest& request) {
  if (!EnsureVideo()) return DisplayChange::Refused;
  const ScreenMode wanted{request.width, request.height};
  Display* display = ModeDisplay();
  ScreenMode current;
  if (display == nullptr || !ReadScreenMode(display, &current)) {
    // No XRandR: only the mode the screen is in can be had.
    const DisplaySize desktop = DesktopSize();
    if (desktop.width != wanted.width || desktop.height != wanted.height) return DisplayChange::Refused;
    MarkWindowsFullscreen(true);
    return DisplayChange::Successful;
  }
  if (!ScreenOffersMode(display, wanted)) return DisplayChange::Refused;
  if (IsXwayland(display)) return ChangeEmulatedMode(wanted);
  if (current == wanted && !changeInEffect) {
    // Nothing to change (the desktop's own mode, or one another copy set and
    // will put back): nothing of ours to restore either.
    MarkWindowsFullscreen(true);
    return DisplayChange::Successful;
  }
  const ScreenMode users = changeInEffect ? ownChange.user : UsersMode(display, current);
  if (!SetScreenMode(display, wanted)) return DisplayChange::Refused;
  ownChange = ModeRecord{users, wanted, Owner()};
  changeInEffect = true;
  RecordModeChange(display, ownChange);
  GuardModeRecord(ownChange);
  MarkWindowsFullscreen(true);
  return DisplayChange::Successful;
}

// The emulated mode lives as long as our connection and nobody else sees
// it: no record for other copies, no watcher.
DisplayChange RealServices::ChangeEmulatedMode(ScreenMode wanted) {
  for (Window* window : AllWindows()) {
    if (EnterWmFullscreen(window, wanted.width, wanted.height)) continue;
    for (Window* entered : AllWindows()) LeaveWmFullscreen(entered);
    return DisplayChange::Refused;
  }
  wmFullscreenInEffect = true;
  MarkWindowsFullscreen(true);
  return DisplayChange::Successful;
}

void RealServices::RestoreDisplayMode() {
  MarkWindowsFullscreen(false);
  if (wmFullscreenInEffect) {
    wmFullscreenInEffect = false;
    for (Window* window : AllWindows()) LeaveWmFullscreen(window);
  }
  if (!changeInEffect) return;
  changeInEffect = false;
  // Over a connection another client killed (the program then ends on the
  // X I/O error) nothing can be read or restored: the watcher keeps the
  // record and restores once the program is gone.
  Display* display = ModeDisplay();
  ScreenMode current;
  if (display == nullptr || !ReadScreenMode(display, &current)) return;
  RestoreRecordedMode(display, ownChange);
  GuardModeRecord(ModeRecord{});
}

DisplaySize RealServices::DesktopSize() {
  ScreenMode current;
  if (Display* display = ModeDisplay(); display != nullptr && ReadScreenMode(display, &current))
    return DisplaySize{current.width, current.height};
  SDL_DisplayMode mode;
  if (!EnsureVideo() || SDL_GetDesktopDisplayMode(kPrimaryDisplay, &mode) != 0) return DisplaySize{};
  return DisplaySize{mode.w, mode.h};
}

std::int64_t RealServices::DefaultWindowProc(Window*, MessageId, std::uint64_t, std::int64_t) {
  return 0;
}

}  // namespace platform

namespace platform {

Services& FaceServices() {
  static RealServices real;
  return real;
}

}  // namespace platform
