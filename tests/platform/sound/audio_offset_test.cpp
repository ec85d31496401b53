// ROZEVA_AUDIO_OFFSET_MS: whole milliseconds in range are taken, anything
// else is ignored with one line that names the variable and the range.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sound/audio_offset.h"

namespace {

using platform::ParseAudioOffset;

// A null text stands for an unset variable; it and the empty string both give 0 without a warning,
// a leading space or plus sign is accepted, and both ends of the range, -500 and 2000, are taken.
TEST(AudioOffset, WholeMillisecondsInRangeAreTaken) {
  const struct {
    const char* text;
    int ms;
  } rows[] = {{nullptr, 0}, {"", 0}, {"0", 0}, {"180", 180}, {"+40", 40}, {" 25", 25}, {"-30", -30},
              {"-500", -500}, {"2000", 2000}};
  for (const auto& r : rows) {
    const platform::AudioOffset offset = ParseAudioOffset(r.text);
    EXPECT_EQ(offset.ms, r.ms) << (r.text != nullptr ? r.text : "(unset)");
    EXPECT_EQ(offset.warning, "") << (r.text != nullptr ? r.text : "(unset)");
  }
}

TEST(AudioOffset, AnythingElseIsIgnoredWithOneLine) {
  // Each row fails in its own way: letters, a unit suffix, a fraction, a bare sign, one past
  // either end, a number too big for 64 bits, an inner space, a hex prefix.
  const char* rows[] = {"abc", "150ms", "12.5", "-", "2001", "-501", "99999999999999999999", "1 0", "0x20"};
  for (const char* text : rows) {
    const platform::AudioOffset offset = ParseAudioOffset(text);
    EXPECT_EQ(offset.ms, 0) << text;
    // The warning holds no newline; the environment reader adds one when it prints to stderr.
    EXPECT_EQ(offset.warning, std::string("rozeva: ROZEVA_AUDIO_OFFSET_MS=\"") + text +
                                  "\" ignored: give whole milliseconds from -500 to 2000");
  }
}

TEST(AudioOffset, IsReadFromTheEnvironment) {
  setenv("ROZEVA_AUDIO_OFFSET_MS", "120", 1);
  EXPECT_EQ(platform::AudioOffsetMsFromEnvironment(), 120);
  setenv("ROZEVA_AUDIO_OFFSET_MS", "later", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::AudioOffsetMsFromEnvironment(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "rozeva: ROZEVA_AUDIO_OFFSET_MS=\"later\" ignored: give whole milliseconds from -500 to 2000\n");
  // Unset so that later tests in this process do not read the variable.
  unsetenv("ROZEVA_AUDIO_OFFSET_MS");
}

}  // namespace
