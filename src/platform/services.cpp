/*
 * Holds the single installed pointer that every service call reads through Current, which falls
 * back to the real services while it is null.
 */
#include "platform/services.h"

#include "platform/real_services.h"

namespace platform {
namespace {
Services* installed = nullptr;
}  // namespace

Services& Current() {
  if (installed != nullptr) return *installed;
  // Created by the first call that finds nothing installed, then kept for the program's lifetime.
  static RealServices real;
  return real;
}

void Install(Services* services) { installed = services; }

MessageAnswer ShowMessage(WindowId owner, const std::string& text, const std::string& caption,
                          MessageButtons buttons, MessageIcon icon) {
  return Current().ShowMessage(MessageBoxRequest{owner, text, caption, buttons, icon});
}

}  // namespace platform
