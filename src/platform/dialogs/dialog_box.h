#pragma once
// Modal dialogs built from a template of button controls, laid out in
// dialog units and driven by a dialog procedure, as a resource dialog would
// be: Enter presses the default push button, Escape sends the cancel
// command, the close box sends Close. Clicking a control sends Command with
// its id; an auto radio button clears the other radio buttons of its group,
// and an auto check box toggles. Groups start at each control marked
// `startsGroup`; only controls marked `tabStop` take the focus with Tab.

#include <cstdint>
#include <vector>

namespace platform {

class Dialog;  // opaque

enum class ControlKind { DefaultPushButton, GroupBox, AutoRadioButton, AutoCheckBox };

struct DialogControl {
  int id;
  const char* text;
  ControlKind kind;
  bool startsGroup;
  bool tabStop;
  int x, y, width, height;  // dialog units
};

struct DialogTemplate {
  const char* caption;
  int x, y, width, height;  // dialog units
  const char* fontName;     // what the layout's dialog units were measured with
  int fontPoints;
  std::vector<DialogControl> controls;
};

enum class DialogMessage { InitDialog, Command, Close };

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// Returns true for a message it handled.
using DialogProc = bool (*)(Dialog* dialog, DialogMessage message, std::uint64_t wParam, std::int64_t lParam);

// Shows the dialog and returns what EndDialog was given; -1 without
// showing anything when there is no display. InitDialog carries `param`
// in lParam. After EndDialog the procedure gets no more messages, also not
// from input that was already on its way (a second Enter).
std::int64_t DialogBoxParam(const DialogTemplate& dialogTemplate, DialogProc procedure, std::int64_t param);
void EndDialog(Dialog* dialog, std::int64_t result);

// A click on the control, with the Command it sends; false for an unknown id
// or an ended dialog.
bool ClickDialogButton(Dialog* dialog, int id);
bool IsDialogButtonChecked(Dialog* dialog, int id);
// Moves the dialog's top-left corner, in pixels.
void MoveDialog(Dialog* dialog, int x, int y);
void GetDialogPos(Dialog* dialog, int* x, int* y);
// Width and height of the area a full-screen window's client gets on the
// primary display.
void GetFullScreenClientSize(int* width, int* height);

}  // namespace platform
