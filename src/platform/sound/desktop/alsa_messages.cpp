#include "platform/sound/desktop/alsa_messages.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kMaxHeldMessages = 64;  // a failed open prints eight

// ALSA may report from SDL's device-listing thread as well as from the
// opening one.
std::mutex heldMutex;
std::vector<std::string> held;

// Formats a message the way ALSA's own handler does.
void KeepMessage(const char* file, int line, const char* function, int error, const char* format, ...) {
  char text[512];
  int used = std::snprintf(text, sizeof text, "ALSA lib %s:%i:(%s) ", file, line, function);
  if (used < 0) return;
  if (static_cast<std::size_t>(used) < sizeof text) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text + used, sizeof text - static_cast<std::size_t>(used), format, arguments);
    va_end(arguments);
  }
  std::string message(text);
  if (error != 0) message += std::string(": ") + snd_strerror(error);
  std::lock_guard<std::mutex> lock(heldMutex);
  if (held.size() < kMaxHeldMessages) held.push_back(message);
}

}  // namespace

void HoldAlsaMessages() {
  std::lock_guard<std::mutex> lock(heldMutex);
  held.clear();
  snd_lib_error_set_handler(KeepMessage);
}

void ReleaseAlsaMessages(bool show) {
  snd_lib_error_set_handler(nullptr);  // ALSA's own handler again
  std::lock_guard<std::mutex> lock(heldMutex);
  if (show)
    for (const std::string& message : held) std::fprintf(stderr, "%s\n", message.c_str());
  held.clear();
}

bool SoundCardPresent() {
  int card = -1;
  return snd_card_next(&card) == 0 && card >= 0;
}

}  // namespace platform
