#pragma once
#include "platform/window/desktop/screen_modes.h"
#include "platform/window/services.h"

namespace platform {

// The services as the desktop provides them: the monotonic clock, FLTK
// message boxes, SDL's keyboard focus and display modes.
class RealServices : public Services {
 public:
  std::uint32_t TickCount() override;
  MessageAnswer ShowMessage(const MessageBoxRequest& request) override;
  WindowId FocusedWindow() override;
  DisplayChange ChangeDisplayMode(const DisplayModeRequest& request) override;
  void RestoreDisplayMode() override;
  DisplaySize DesktopSize() override;
  std::int64_t DefaultWindowProc(Window* window, MessageId id, std::uint64_t wParam,
                                 std::int64_t lParam) override;

 private:
  DisplayChange ChangeEmulatedMode(ScreenMode wanted);
};

// A fullscreen window with a mode of ours loses the focus to another
// program (Alt+Tab) under a window manager: the desktop gets its mode back
// and the window is iconified, as SDL programs do. Given the focus again,
// the window has its mode and fullscreen back. The program runs on
// meanwhile, music and all.
void NoteFocusLost(Window* window);
void NoteFocusGained(Window* window);

}  // namespace platform
