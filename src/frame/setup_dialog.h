#pragma once
// The setup dialog: resolution, colour depth and fullscreen, edited into
// the caller's settings. There is no Cancel: whichever way it ends, the
// program goes on with the settings as they are then.

#include <cstdint>

#include "frame/display_settings.h"
#include "platform/dialogs/dialog_box.h"

constexpr int kSetupDialogId = 101;
constexpr int kId640x480 = 1001;
constexpr int kId800x600 = 1002;
constexpr int kId1024x768 = 1003;
constexpr int kId1280x1024 = 1004;
constexpr int kIdFullscreen = 1005;
constexpr int kIdBpp16 = 1101;
constexpr int kIdBpp24 = 1102;
constexpr int kIdBpp32 = 1103;

// The settings being edited while the dialog is open; null otherwise.
extern DisplaySettings* editedSettings;

const platform::DialogTemplate& SetupDialogTemplate();

bool SetupDialogProc(platform::Dialog* dialog, platform::DialogMessage message, std::uint64_t wParam,
                     std::int64_t lParam);

// Runs the dialog on the settings; the result is what EndDialog got, or -1
// when no dialog could be shown (the settings are then untouched).
std::int64_t RunSetupDialog(DisplaySettings* settings);
