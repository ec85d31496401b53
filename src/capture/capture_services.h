#pragma once
// The services a capture runs under: the clock is the capture's virtual
// one, and a message the demo would show in a box (a texture it cannot
// load) goes to standard error as one line instead, since nobody is there
// to click it away. Everything else is the desktop's.

#include <cstdint>

#include "platform/window/services.h"

namespace capture {

class CaptureServices : public platform::Services {
 public:
  explicit CaptureServices(platform::Services& desktop) : desktop_(desktop) {}

  std::uint32_t TickCount() override { return tick; }
  platform::MessageAnswer ShowMessage(const platform::MessageBoxRequest& request) override;
  platform::WindowId FocusedWindow() override { return desktop_.FocusedWindow(); }
  platform::DisplayChange ChangeDisplayMode(const platform::DisplayModeRequest& request) override {
    return desktop_.ChangeDisplayMode(request);
  }
  void RestoreDisplayMode() override { desktop_.RestoreDisplayMode(); }
  platform::DisplaySize DesktopSize() override { return desktop_.DesktopSize(); }
  std::int64_t DefaultWindowProc(platform::Window* window, platform::MessageId id,
                                 std::uint64_t wParam, std::int64_t lParam) override {
    return desktop_.DefaultWindowProc(window, id, wParam, lParam);
  }

  std::uint32_t tick = 0;

 private:
  platform::Services& desktop_;
};

}  // namespace capture
