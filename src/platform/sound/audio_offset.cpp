#include "platform/sound/audio_offset.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {

AudioOffset ParseAudioOffset(const char* text) {
  AudioOffset offset;
  if (text == nullptr || *text == '\0') return offset;
  errno = 0;
  char* end = nullptr;
  const long ms = std::strtol(text, &end, 10);
  // strtol skips leading blanks and takes "+": both are fine; anything
  // after the digits (a unit, a fraction) is not.
  const bool whole = end != text && *end == '\0' && errno == 0;
  if (whole && ms >= kLeastAudioOffsetMs && ms <= kMostAudioOffsetMs) {
    offset.ms = static_cast<int>(ms);
    return offset;
  }
  offset.warning = std::string("rozeva: ") + kAudioOffsetVariable + "=\"" + text +
                   "\" ignored: give whole milliseconds from " + std::to_string(kLeastAudioOffsetMs) + " to " +
                   std::to_string(kMostAudioOffsetMs);
  return offset;
}

int AudioOffsetMsFromEnvironment() {
  const AudioOffset offset = ParseAudioOffset(std::getenv(kAudioOffsetVariable));
  if (!offset.warning.empty()) std::fprintf(stderr, "%s\n", offset.warning.c_str());
  return offset.ms;
}

}  // namespace platform
