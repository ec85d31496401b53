#pragma once
// Services for tests: a clock the test sets, message boxes that are recorded
// and answered from a script instead of waiting for a click, display modes
// granted or refused by the script, and a record of what reached the
// default window procedure.

#include <deque>
#include <vector>

#include "platform/window/services.h"

namespace platform {

class ScriptedServices : public Services {
 public:
  std::uint32_t TickCount() override { return tick; }
  MessageAnswer ShowMessage(const MessageBoxRequest& request) override;
  WindowId FocusedWindow() override { return focusedWindow; }
  DisplayChange ChangeDisplayMode(const DisplayModeRequest& request) override;
  void RestoreDisplayMode() override;
  DisplaySize DesktopSize() override { return desktop; }
  std::int64_t DefaultWindowProc(Window* window, MessageId id, std::uint64_t wParam,
                                 std::int64_t lParam) override;

  std::uint32_t tick = 0;
  WindowId focusedWindow = 0;
  // Answers given to the boxes in turn; when it runs dry a box gets its
  // default answer (OK, or Yes).
  std::deque<MessageAnswer> answers;
  std::vector<MessageBoxRequest> shown;
  // Also write each box ("caption: text") and each restore of the display
  // mode to standard error, for tests that watch a process end.
  bool echoToStderr = false;

  // Results of the mode changes in turn; when it runs dry a change succeeds.
  std::deque<DisplayChange> modeResults;
  std::vector<DisplayModeRequest> modeRequests;
  int restoreCount = 0;
  DisplaySize desktop{1280, 1024};

  std::vector<Message> defaultHandled;
};

// Installs the services for the lifetime of the scope, then the real ones again.
class ScopedServices {
 public:
  explicit ScopedServices(Services& services) { Install(&services); }
  ~ScopedServices() { Install(nullptr); }
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;
};

}  // namespace platform
