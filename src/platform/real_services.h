#pragma once
#include "platform/services.h"

namespace platform {

// The services as the desktop provides them: the monotonic clock, FLTK
// message boxes and SDL's keyboard focus.
class RealServices : public Services {
 public:
  std::uint32_t TickCount() override;
  MessageAnswer ShowMessage(const MessageBoxRequest& request) override;
  WindowId FocusedWindow() override;
};

}  // namespace platform
