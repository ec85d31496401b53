#pragma once
// The services the program asks of the operating system that a test may
// need to answer itself: the clock and modal message boxes. The real
// implementation is installed by default; tests install a scripted one
// (scripted_services.h) through the same interface.

#include <cstdint>
#include <string>

namespace platform {

// Identifies one of our windows to the platform; 0 means no window.
using WindowId = std::uint32_t;

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { Plain, Error, Exclamation };
enum class MessageAnswer { Ok, Yes, No };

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
};

// The installed services: the real ones unless a test installed others.
Services& Current();

// Installs other services; nullptr puts the real ones back. The caller keeps
// ownership and must keep them alive while installed.
void Install(Services* services);

// Shorthands for the calls the program makes most.
inline std::uint32_t GetTickCount() { return Current().TickCount(); }
MessageAnswer ShowMessage(WindowId owner, const std::string& text, const std::string& caption,
                          MessageButtons buttons, MessageIcon icon);

}  // namespace platform
