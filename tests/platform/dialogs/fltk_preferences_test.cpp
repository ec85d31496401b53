// The message box and the setup dialog's toolkit keep nothing between runs:
// a box shown and answered with the keyboard (which draws the focus, one of
// the toolkit's options) leaves the home folder as it found it, and creates
// none where there is none.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/dialogs/message_box_window.h"
#include "support/x11_driver.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBoxTimeoutMs = 10000;

// Shows a question in a child process whose HOME is `home`, answers it with
// the keyboard, and says whether the box gave the answer the keys chose.
bool AnswerABoxWithHome(const std::string& home) {
  const pid_t child = fork();
  if (child == 0) {
    setenv("HOME", home.c_str(), 1);
    const platform::MessageBoxRequest question{0, "Use Windowed Mode Instead?", "Box with a home",
                                               platform::MessageButtons::YesNo, platform::MessageIcon::Exclamation};
    std::thread outside([&] {
      const unsigned long window = x11_driver::WaitForWindow(question.caption, kBoxTimeoutMs);
      if (window != 0) x11_driver::PressKeys(window, "Tab Return");
    });
    const platform::MessageAnswer answer = platform::RunMessageBoxWindow(question);
    outside.join();
    _exit(answer == platform::MessageAnswer::No ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FltkPreferences, ABoxWritesNothingToTheHomeFolder) {
  std::string pattern = (fs::temp_directory_path() / "fltk_preferences_test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path scratch = pattern;
  const struct {
    const char* what;
    fs::path home;
  } cases[] = {
      {"an empty home folder", scratch / "home"},
      {"a home folder that does not exist", scratch / "nonexistent"},
  };
  fs::create_directories(scratch / "home");
  for (const auto& c : cases) {
    EXPECT_TRUE(AnswerABoxWithHome(c.home.string())) << c.what;
    EXPECT_TRUE(fs::exists(c.home) == (c.home == scratch / "home")) << c.what;
    if (fs::exists(c.home)) {
      EXPECT_TRUE(fs::is_empty(c.home)) << c.what << ": " << fs::directory_iterator(c.home)->path();
    }
  }
  fs::remove_all(scratch);
}

}  // namespace
