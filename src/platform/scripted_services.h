#pragma once
// Services for tests: a clock the test sets, message boxes that are recorded
// and answered from a script instead of waiting for a click.

#include <deque>
#include <vector>

#include "platform/services.h"

namespace platform {

class ScriptedServices : public Services {
 public:
  std::uint32_t TickCount() override { return tick; }
  MessageAnswer ShowMessage(const MessageBoxRequest& request) override;
  WindowId FocusedWindow() override { return focusedWindow; }

  std::uint32_t tick = 0;
  WindowId focusedWindow = 0;
  // Answers given to the boxes in turn; when it runs dry a box gets its
  // default answer (OK, or Yes).
  std::deque<MessageAnswer> answers;
  std::vector<MessageBoxRequest> shown;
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
