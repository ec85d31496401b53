// The services as each face provides them: its clock and its windows'
// focus (clock.h, keyboard_focus.h), its message boxes (dialogs/) and its
// display modes (display_modes/). The one place where the window
// subsystem reaches the two built on it.

#include "platform/dialogs/message_box_window.h"
#include "platform/display_modes/display_modes.h"
#include "platform/window/clock.h"
#include "platform/window/keyboard_focus.h"
#include "platform/window/services.h"

namespace platform {
namespace {

class SystemServices : public Services {
 public:
  std::uint32_t TickCount() override { return MonotonicTickCount(); }
  MessageAnswer ShowMessage(const MessageBoxRequest& request) override {
    return RunMessageBoxWindow(request);
  }
  WindowId FocusedWindow() override { return KeyboardFocusWindow(); }
  DisplayChange ChangeDisplayMode(const DisplayModeRequest& request) override {
    return ChangeFaceDisplayMode(request);
  }
  void RestoreDisplayMode() override { RestoreFaceDisplayMode(); }
  DisplaySize DesktopSize() override { return FaceDesktopSize(); }
  std::int64_t DefaultWindowProc(Window*, MessageId, std::uint64_t, std::int64_t) override { return 0; }
};

}  // namespace

Services& FaceServices() {
  static SystemServices system;
  return system;
}

}  // namespace platform
