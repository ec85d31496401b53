#pragma once
// The services the program asks of the operating system that a test may
// need to answer itself: the clock and modal message boxes. The real
// implementation is installed by default; tests install a scripted one
// (scripted_services.h) through the same interface.

#include <cstdint>
#include <string>

#include "platform/window/message_queue.h"

namespace platform {

// Identifies one of our windows to the platform; 0 means no window.
using WindowId = std::uint32_t;

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { Plain, Error, Exclamation };
enum class MessageAnswer { Ok, Yes, No };

enum class DisplayChange { Successful, Refused };

struct DisplaySize {
  int width = 0;
  int height = 0;
};

struct DisplayModeRequest {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
};

struct MessageBoxRequest {
  WindowId owner = 0;
  std::string text;
  std::string caption;
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::Plain;
};

class Services {
 public:
  virtual ~Services() = default;

  // Milliseconds of a monotonic clock as an unsigned 32-bit count that wraps.
  virtual std::uint32_t TickCount() = 0;

  // Shows a modal box and waits for the viewer's answer. Without a display
  // the caption and text go to standard error and the default button answers.
  virtual MessageAnswer ShowMessage(const MessageBoxRequest& request) = 0;

  // The window that has the keyboard focus, 0 when none of ours has it.
  virtual WindowId FocusedWindow() = 0;

  // Switches the display to exactly width x height; the colour depth is the
  // requested one where the display offers it, else the display's own. A
  // window made borderless and put at 0, 0 afterwards covers the display in
  // that mode.
  virtual DisplayChange ChangeDisplayMode(const DisplayModeRequest& request) = 0;
  // Back to the desktop's own mode; nothing happens when it was not changed,
  // or when someone else has changed it since
  // (display_modes/desktop/display_mode_ledger.h).
  virtual void RestoreDisplayMode() = 0;
  // The size of the screen's current mode: the desktop's after a restore.
  virtual DisplaySize DesktopSize() = 0;

  // What the desktop does with a message a window procedure leaves to it.
  virtual std::int64_t DefaultWindowProc(Window* window, MessageId id, std::uint64_t wParam,
                                         std::int64_t lParam) = 0;
};

// The installed services: the real ones unless a test installed others.
Services& Current();

// The face's own services, the desktop's or the browser's: what Current()
// gives while no test has installed others.
Services& FaceServices();
// Installs other services; nullptr puts the real ones back. The caller keeps
// ownership and must keep them alive while installed.
void Install(Services* services);

// Shorthands for the calls the program makes most.
inline std::uint32_t GetTickCount() { return Current().TickCount(); }
MessageAnswer ShowMessage(WindowId owner, const std::string& text, const std::string& caption,
                          MessageButtons buttons, MessageIcon icon);

// Unlike Windows, Linux keeps a changed display mode after the process ends.
// So a successful change also arranges that the desktop mode comes back on
// every way out: a normal return from main, exit() after a fatal error, the
// signals that would end the program (which close the windows the ordinary
// way, see shutdown_signals.h), and with the real services also a death no
// code of ours sees (display_modes/desktop/display_mode_guard.h).
DisplayChange ChangeDisplayMode(int width, int height, int bitsPerPixel);
void RestoreDisplayMode();
bool DisplayModeChanged();
inline DisplaySize DesktopSize() { return Current().DesktopSize(); }

}  // namespace platform
