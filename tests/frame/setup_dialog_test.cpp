// The setup dialog as a real FLTK window under Xvfb, driven from another
// thread through the X server (keys, the close box) and by clicks through
// the dialog API.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frame/setup_dialog.h"
#include "support/x11_driver.h"

namespace {

constexpr int kWaitMs = 20000;  // generous: the machine may be busy

using platform::DialogMessage;

struct DialogRun {
  std::vector<std::pair<DialogMessage, std::uint64_t>> messages;
  std::function<void(platform::Dialog*)> afterInit;
  std::function<void(platform::Dialog*)> afterOk;
  bool editedWhileOpen = false;
  int x = -1, y = -1;
};
DialogRun* run = nullptr;

bool RecordingProc(platform::Dialog* dialog, DialogMessage message, std::uint64_t wParam, std::int64_t lParam) {
  run->messages.emplace_back(message, wParam);
  const bool result = SetupDialogProc(dialog, message, wParam, lParam);
  if (message == DialogMessage::InitDialog) {
    run->editedWhileOpen = editedSettings == reinterpret_cast<DisplaySettings*>(lParam);
    platform::GetDialogPos(dialog, &run->x, &run->y);
    if (run->afterInit) run->afterInit(dialog);
  }
  if (message == DialogMessage::Command && wParam == platform::kIdOk && run->afterOk) run->afterOk(dialog);
  return result;
}

// Shows the dialog on the settings while `drive` acts on it from outside.
void ShowDialog(DisplaySettings* settings, DialogRun* current, std::function<void(unsigned long)> drive) {
  run = current;
  std::thread driver([&] {
    const unsigned long window = x11_driver::WaitForWindow("Setup", kWaitMs);
    ASSERT_NE(window, 0u);
    drive(window);
  });
  platform::DialogBoxParam(SetupDialogTemplate(), RecordingProc, reinterpret_cast<std::int64_t>(settings));
  driver.join();
  run = nullptr;
}

void ClickAll(platform::Dialog* dialog, std::initializer_list<int> ids) {
  for (int id : ids) platform::ClickDialogButton(dialog, id);
}

TEST(SetupDialog, OpensWithTheSettingsCheckedAndItsCornerInTheMiddleOfTheScreen) {
  DisplaySettings settings;
  DialogRun current;
  std::vector<int> checked;
  current.afterInit = [&](platform::Dialog* dialog) {
    for (int id : {kId640x480, kId800x600, kId1024x768, kId1280x1024, kIdBpp16, kIdBpp24, kIdBpp32, kIdFullscreen})
      if (platform::IsDialogButtonChecked(dialog, id)) checked.push_back(id);
  };
  ShowDialog(&settings, &current, [](unsigned long window) { x11_driver::PressKeys(window, "Return"); });
  EXPECT_EQ(checked, (std::vector<int>{kId640x480, kIdBpp16, kIdFullscreen}));
  int screenWidth = 0, screenHeight = 0;
  platform::GetFullScreenClientSize(&screenWidth, &screenHeight);
  EXPECT_EQ(current.x, screenWidth / 2);
  EXPECT_EQ(current.y, screenHeight / 2);
  EXPECT_TRUE(current.editedWhileOpen);
  EXPECT_EQ(editedSettings, nullptr);
}

TEST(SetupDialog, EnterActsAsOkAndReadsTheControls) {
  DisplaySettings settings;
  DialogRun current;
  current.afterInit = [](platform::Dialog* dialog) { ClickAll(dialog, {kId1280x1024, kIdBpp24, kIdFullscreen}); };
  ShowDialog(&settings, &current, [](unsigned long window) { x11_driver::PressKeys(window, "Return"); });
  EXPECT_EQ(settings.width, 1280);
  EXPECT_EQ(settings.height, 1024);
  EXPECT_EQ(settings.bitsPerPixel, 24);
  EXPECT_FALSE(settings.fullscreen);
  EXPECT_EQ(current.messages.back(), std::make_pair(DialogMessage::Command, std::uint64_t{platform::kIdOk}));
  EXPECT_EQ(editedSettings, nullptr);
}

TEST(SetupDialog, TheCloseBoxKeepsTheValuesItOpenedWith) {
  DisplaySettings settings;
  DialogRun current;
  current.afterInit = [](platform::Dialog* dialog) { ClickAll(dialog, {kId1024x768, kIdBpp32, kIdFullscreen}); };
  ShowDialog(&settings, &current, [](unsigned long window) { x11_driver::RequestClose(window); });
  EXPECT_EQ(settings.width, 640);
  EXPECT_EQ(settings.height, 480);
  EXPECT_EQ(settings.bitsPerPixel, 16);
  EXPECT_TRUE(settings.fullscreen);
  EXPECT_EQ(current.messages.back().first, DialogMessage::Close);
  EXPECT_EQ(editedSettings, nullptr);
}

TEST(SetupDialog, EscapeSendsCancelButLeavesTheDialogOpen) {
  DisplaySettings settings;
  DialogRun current;
  current.afterInit = [](platform::Dialog* dialog) { ClickAll(dialog, {kId800x600}); };
  ShowDialog(&settings, &current, [](unsigned long window) {
    x11_driver::PressKeys(window, "Escape");
    // Still there to take the Enter that ends it.
    x11_driver::PressKeys(window, "Return");
  });
  std::vector<std::uint64_t> commands;
  for (const auto& [message, wParam] : current.messages)
    if (message == DialogMessage::Command) commands.push_back(wParam);
  // The pre-selection clicks, the test's click, Escape's cancel, Enter's OK.
  EXPECT_EQ(commands, (std::vector<std::uint64_t>{kIdFullscreen, kIdBpp16, kId640x480, kId800x600,
                                                   platform::kIdCancel, platform::kIdOk}));
  EXPECT_EQ(settings.width, 800);
}

TEST(SetupDialog, TabMovesOnlyBetweenOkAndFullscreen) {
  DisplaySettings settings;
  DialogRun current;
  ShowDialog(&settings, &current, [](unsigned long window) {
    // OK has the focus: Tab reaches Fullscreen (Space unchecks it), the next
    // Tab skips the radio buttons back to OK, and Space presses it.
    x11_driver::PressKeys(window, "Tab space Tab space");
    // Had a Tab landed elsewhere the dialog would still be open: close it.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (x11_driver::WaitForWindow("Setup", 0) != 0) x11_driver::RequestClose(window);
  });
  EXPECT_EQ(current.messages.back(), std::make_pair(DialogMessage::Command, std::uint64_t{platform::kIdOk}));
  EXPECT_FALSE(settings.fullscreen);
  EXPECT_EQ(settings.width, 640);
  EXPECT_EQ(settings.bitsPerPixel, 16);
}

TEST(SetupDialog, AWidthNotOfferedChecksNoResolutionAndOkKeepsTheSize) {
  DisplaySettings settings{700, 500, 32, false};
  DialogRun current;
  bool anyResolution = true;
  current.afterInit = [&](platform::Dialog* dialog) {
    anyResolution = false;
    for (int id : {kId640x480, kId800x600, kId1024x768, kId1280x1024})
      anyResolution |= platform::IsDialogButtonChecked(dialog, id);
  };
  ShowDialog(&settings, &current, [](unsigned long window) { x11_driver::PressKeys(window, "Return"); });
  EXPECT_FALSE(anyResolution);
  EXPECT_EQ(settings.width, 700);
  EXPECT_EQ(settings.height, 500);
  EXPECT_EQ(settings.bitsPerPixel, 32);
  EXPECT_FALSE(settings.fullscreen);
}

int OkCount(const DialogRun& current) {
  int count = 0;
  for (const auto& [message, wParam] : current.messages)
    count += message == DialogMessage::Command && wParam == platform::kIdOk ? 1 : 0;
  return count;
}

TEST(SetupDialog, AfterOkNothingReachesTheDialogAndASecondOkWritesNothing) {
  DisplaySettings settings;
  DialogRun current;
  current.afterInit = [](platform::Dialog* dialog) { ClickAll(dialog, {kId800x600, kIdBpp32}); };
  bool secondClickTaken = true;
  current.afterOk = [&](platform::Dialog* dialog) {
    // A second press of OK, as when two Enters come in one batch of events.
    secondClickTaken = platform::ClickDialogButton(dialog, platform::kIdOk);
    // And should an OK get through anyway, nothing is being edited any more.
    EXPECT_TRUE(SetupDialogProc(dialog, DialogMessage::Command, platform::kIdOk, 0));
  };
  ShowDialog(&settings, &current, [](unsigned long window) { x11_driver::PressKeys(window, "Return"); });
  EXPECT_FALSE(secondClickTaken);
  EXPECT_EQ(OkCount(current), 1);
  EXPECT_EQ(settings.width, 800);
  EXPECT_EQ(settings.bitsPerPixel, 32);
  EXPECT_EQ(editedSettings, nullptr);
}

TEST(SetupDialog, TwoEntersWithoutAPauseEndItOnce) {
  constexpr int kTries = 5;  // the second Enter lands in the first one's batch most of the time
  for (int attempt = 0; attempt < kTries; ++attempt) {
    DisplaySettings settings;
    DialogRun current;
    current.afterInit = [](platform::Dialog* dialog) { ClickAll(dialog, {kId1024x768}); };
    ShowDialog(&settings, &current, [](unsigned long window) {
      const std::string command =
          "xdotool windowfocus --sync " + std::to_string(window) + " key --delay 0 Return Return 2>/dev/null";
      ASSERT_EQ(std::system(command.c_str()), 0);
    });
    EXPECT_EQ(OkCount(current), 1) << "try " << attempt;
    EXPECT_EQ(settings.width, 1024) << "try " << attempt;
    EXPECT_EQ(editedSettings, nullptr);
    // The next try's keys must find the next dialog, not this one on its way out.
    for (int waited = 0; waited < kWaitMs && x11_driver::WaitForWindow("Setup", 0) != 0; waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST(SetupDialog, WithoutADisplayNothingIsShownAndTheSettingsStay) {
  const std::string display = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
  unsetenv("DISPLAY");
  DisplaySettings settings;
  const std::int64_t result = RunSetupDialog(&settings);
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(settings.width, 640);
  EXPECT_EQ(settings.bitsPerPixel, 16);
  EXPECT_TRUE(settings.fullscreen);
  EXPECT_EQ(editedSettings, nullptr);
}

}  // namespace
