/*
 * Shows a modal setup dialog that edits a DisplaySettings in place. On init it ticks the buttons
 * that match the settings passed in, and on OK it reads the checked buttons back into them. The
 * settings arrive as the dialog's parameter and are kept in editedSettings between messages. Close
 * ends the dialog and leaves them untouched. The two tables tie each button id to its values.
 */
#include "frame/setup_dialog.h"

#include <cstdint>

DisplaySettings* editedSettings = nullptr;

namespace {

using platform::ControlKind;

struct Resolution {
  int id;
  std::int32_t width;
  std::int32_t height;
};
constexpr Resolution kResolutions[] = {
    {kId640x480, 640, 480}, {kId800x600, 800, 600}, {kId1024x768, 1024, 768}, {kId1280x1024, 1280, 1024}};

struct ColourDepth {
  int id;
  std::int32_t bitsPerPixel;
};
constexpr ColourDepth kColourDepths[] = {{kIdBpp16, 16}, {kIdBpp24, 24}, {kIdBpp32, 32}};

constexpr int kNoId = -1;

void ReadControls(platform::Dialog* dialog, DisplaySettings* settings) {
  for (const Resolution& resolution : kResolutions) {
    // If more than one resolution were checked, the last one in table order would win.
    if (platform::IsDialogButtonChecked(dialog, resolution.id)) {
      settings->width = resolution.width;
      settings->height = resolution.height;
    }
  }
  for (const ColourDepth& depth : kColourDepths)
    if (platform::IsDialogButtonChecked(dialog, depth.id)) settings->bitsPerPixel = depth.bitsPerPixel;
  settings->fullscreen = platform::IsDialogButtonChecked(dialog, kIdFullscreen);
}

void InitDialog(platform::Dialog* dialog, DisplaySettings* settings) {
  editedSettings = settings;
  int screenWidth = 0;
  int screenHeight = 0;
  platform::GetFullScreenClientSize(&screenWidth, &screenHeight);
  // The top-left corner goes to the middle of the screen; the dialog itself
  // is not centred.
  platform::MoveDialog(dialog, screenWidth / 2, screenHeight / 2);
  if (settings->fullscreen) platform::ClickDialogButton(dialog, kIdFullscreen);
  // A depth not in the table leaves every BPP button unticked; ReadControls then keeps the old
  // value.
  for (const ColourDepth& depth : kColourDepths)
    if (depth.bitsPerPixel == settings->bitsPerPixel) platform::ClickDialogButton(dialog, depth.id);
  // Matched by width alone, and each width in the table is different, so a width of 800 selects
  // 800x600 whatever the height.
  for (const Resolution& resolution : kResolutions)
    if (resolution.width == settings->width) platform::ClickDialogButton(dialog, resolution.id);
}

}  // namespace

const platform::DialogTemplate& SetupDialogTemplate() {
  // In dialog units: each control gives its id, caption, kind, two flags, then x, y, width and
  // height. The BPP buttons are listed as 16, 32, 24, but their y values stack them as 16, 24, 32.
  static const platform::DialogTemplate dialogTemplate{
      "Setup", 0, 0, 121, 79, "MS Sans Serif", 8,
      {
          {platform::kIdOk, "OK", ControlKind::DefaultPushButton, false, true, 80, 60, 34, 12},
          {kNoId, "Resolution", ControlKind::GroupBox, true, false, 7, 7, 72, 53},
          {kId640x480, "640x480", ControlKind::AutoRadioButton, false, false, 15, 18, 43, 10},
          {kId800x600, "800x600", ControlKind::AutoRadioButton, false, false, 15, 28, 43, 10},
          {kId1024x768, "1024x768", ControlKind::AutoRadioButton, false, false, 15, 38, 47, 10},
          {kId1280x1024, "1280x1024", ControlKind::AutoRadioButton, false, false, 15, 47, 51, 10},
          {kNoId, "BPP", ControlKind::GroupBox, true, false, 80, 7, 34, 52},
          {kIdBpp16, "16", ControlKind::AutoRadioButton, false, false, 84, 19, 24, 10},
          {kIdBpp32, "32", ControlKind::AutoRadioButton, false, false, 84, 43, 24, 10},
          {kIdFullscreen, "Fullscreen", ControlKind::AutoCheckBox, false, true, 7, 62, 71, 10},
          {kIdBpp24, "24", ControlKind::AutoRadioButton, false, false, 84, 31, 24, 10},
      }};
  return dialogTemplate;
}

bool SetupDialogProc(platform::Dialog* dialog, platform::DialogMessage message, std::uint64_t wParam,
                     std::int64_t lParam) {
  switch (message) {
    case platform::DialogMessage::InitDialog:
      // lParam carries the settings pointer that RunSetupDialog passed in.
      InitDialog(dialog, reinterpret_cast<DisplaySettings*>(lParam));
      return true;
    case platform::DialogMessage::Command:
      // Other commands, such as radio clicks, are only marked as handled.
      if (wParam == platform::kIdOk) {
        // Null once the dialog has ended: there is nothing left to edit.
        if (editedSettings != nullptr) ReadControls(dialog, editedSettings);
        editedSettings = nullptr;
        platform::EndDialog(dialog, 0);
      }
      return true;
    case platform::DialogMessage::Close:
      editedSettings = nullptr;
      platform::EndDialog(dialog, 0);
      return true;
  }
  // Returning false leaves these messages to the default dialog handling.
  return false;
}

std::int64_t RunSetupDialog(DisplaySettings* settings) {
  // Returns only once one of the handlers above has ended the dialog.
  return platform::DialogBoxParam(SetupDialogTemplate(), SetupDialogProc, reinterpret_cast<std::int64_t>(settings));
}
