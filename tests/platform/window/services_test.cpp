/*
 * Checks that scripted services, installed through ScopedServices, answer GetTickCount and
 * ShowMessage and record every box shown. It also checks that the real tick count advances in
 * milliseconds, and that without DISPLAY a box prints "caption: text" to standard error and
 * returns its default answer.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window/scripted_services.h"
#include "platform/window/services.h"

namespace {

TEST(Services, ScriptedClockAndBoxesAnswerThroughTheSameCalls) {
  platform::ScriptedServices scripted;
  // The largest 32-bit value, to show the tick passes through unchanged.
  scripted.tick = 4294967295u;
  scripted.answers = {platform::MessageAnswer::No};
  // While `scope` lives, the platform calls below are answered by `scripted`.
  platform::ScopedServices scope(scripted);

  EXPECT_EQ(platform::GetTickCount(), 4294967295u);
  EXPECT_EQ(platform::ShowMessage(7, "Text?", "Caption", platform::MessageButtons::YesNo,
                                  platform::MessageIcon::Exclamation),
            platform::MessageAnswer::No);
  // The script is used up: the default button answers.
  EXPECT_EQ(platform::ShowMessage(0, "Done.", "Error", platform::MessageButtons::Ok,
                                  platform::MessageIcon::Error),
            platform::MessageAnswer::Ok);
  // Boxes answered by default are recorded too, so both appear.
  ASSERT_EQ(scripted.shown.size(), 2u);
  EXPECT_EQ(scripted.shown[0].owner, 7u);
  EXPECT_EQ(scripted.shown[0].text, "Text?");
  EXPECT_EQ(scripted.shown[0].caption, "Caption");
  EXPECT_EQ(scripted.shown[1].icon, platform::MessageIcon::Error);
}

TEST(Services, RealClockAdvancesInMilliseconds) {
  const std::uint32_t first = platform::GetTickCount();
  timespec pause{0, 30 * 1000 * 1000};
  nanosleep(&pause, nullptr);
  // Unsigned subtraction still gives the elapsed milliseconds if the counter wraps between the two
  // reads.
  const std::uint32_t elapsed = platform::GetTickCount() - first;
  EXPECT_GE(elapsed, 30u);
  // A 30 ms sleep counted in microseconds would give at least 30000, so this bound catches a wrong
  // unit.
  EXPECT_LT(elapsed, 5000u);
}

TEST(Services, WithoutADisplayABoxGoesToStandardErrorAndAnswersItsDefault) {
  const char* display = std::getenv("DISPLAY");
  // Copied before unsetenv, since the pointer getenv returned may not survive changes to the
  // environment.
  const std::string saved = display != nullptr ? display : "";
  unsetenv("DISPLAY");
  testing::internal::CaptureStderr();
  const auto answer = platform::ShowMessage(0, "Use Windowed Mode Instead?", "VRMB",
                                            platform::MessageButtons::YesNo,
                                            platform::MessageIcon::Exclamation);
  const std::string err = testing::internal::GetCapturedStderr();
  if (display != nullptr) setenv("DISPLAY", saved.c_str(), 1);
  // Yes is the default answer of a YesNo box.
  EXPECT_EQ(answer, platform::MessageAnswer::Yes);
  EXPECT_EQ(err, "VRMB: Use Windowed Mode Instead?\n");
}

}  // namespace
