#pragma once
// The listener's own correction of the sound's delay, for outputs that add
// one the player cannot see (Bluetooth headphones hold 100-300 ms): the
// whole milliseconds in ROZEVA_AUDIO_OFFSET_MS are added to the output's lag,
// so a positive value makes the scenes change later. A value that is not a
// whole number in range is ignored with one warning line: the demo still
// runs, just without the correction.

#include <string>

namespace platform {

inline constexpr const char* kAudioOffsetVariable = "ROZEVA_AUDIO_OFFSET_MS";
inline constexpr int kLeastAudioOffsetMs = -500;
inline constexpr int kMostAudioOffsetMs = 2000;

struct AudioOffset {
  int ms = 0;
  std::string warning;  // empty when the value was taken (or absent)
};

// The setting from its text (nullptr or empty: no offset).
AudioOffset ParseAudioOffset(const char* text);

// The setting from the environment; a warning goes to standard error.
int AudioOffsetMsFromEnvironment();

}  // namespace platform
