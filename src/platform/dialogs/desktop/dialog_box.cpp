#include "platform/dialogs/dialog_box.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "platform/dialogs/desktop/fixed_window_decoration.h"
#include "platform/dialogs/desktop/fltk_display.h"
#include "platform/display_modes/desktop/screen_modes.h"
#include "platform/window/display_available.h"

namespace platform {

class Dialog {
 public:
  std::unique_ptr<Fl_Double_Window> window;
  std::map<int, Fl_Button*> buttons;
  DialogProc procedure = nullptr;
  bool ended = false;
  std::int64_t result = 0;
};

namespace {

constexpr double kScreenDpi = 96.0;     // dots per inch the dialog font is sized for
constexpr double kPointsPerInch = 72.0;
constexpr int kGroupLabelIndent = 8;    // pixels from the group frame's left edge to its label
constexpr int kGroupLabelPadding = 2;   // pixels either side of the label
const char kAverageWidthSample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Dialog base units of the font: average character width and line height,
// in pixels. One horizontal dialog unit is a quarter of the first, one
// vertical unit an eighth of the second.
struct BaseUnits {
  int x;
  int y;
};

BaseUnits MeasureBaseUnits(Fl_Font font, int size) {
  fl_font(font, size);
  const double sampleWidth = fl_width(kAverageWidthSample);
  const int averageWidth = static_cast<int>((sampleWidth / 26.0 + 1.0) / 2.0);
  return BaseUnits{averageWidth, fl_height()};
}

int UnitsToPixels(int units, int base, int divisor) {
  return static_cast<int>(std::lround(static_cast<double>(units) * base / divisor));
}

// A frame with its caption set into the top edge, as a dialog's group box.
class GroupFrame : public Fl_Box {
 public:
  GroupFrame(int x, int y, int w, int h, const char* label) : Fl_Box(x, y, w, h, label) {
    box(FL_NO_BOX);
  }

 protected:
  void draw() override {
    fl_font(labelfont(), labelsize());
    const int textHeight = fl_height();
    const int frameTop = y() + textHeight / 2;
    fl_draw_box(FL_ENGRAVED_FRAME, x(), frameTop, w(), h() - (frameTop - y()), color());
    const int labelWidth = static_cast<int>(fl_width(label()));
    const int labelX = x() + kGroupLabelIndent;
    fl_color(parent() != nullptr ? parent()->color() : FL_BACKGROUND_COLOR);
    fl_rectf(labelX - kGroupLabelPadding, y(), labelWidth + 2 * kGroupLabelPadding, textHeight);
    fl_color(labelcolor());
    fl_draw(label(), labelX, y() + textHeight - fl_descent());
  }
};

// The default push button: a plain button with a dark outline that Enter
// presses from anywhere in the dialog.
class DefaultButton : public Fl_Return_Button {
 public:
  using Fl_Return_Button::Fl_Return_Button;

 protected:
  void draw() override {
    Fl_Button::draw();
    fl_color(FL_FOREGROUND_COLOR);
    fl_rect(x(), y(), w(), h());
  }
};

// FLTK hands out every event of a batch it has read, also those that came
// after the one that ended the dialog (a second Enter right behind the
// first): an ended dialog takes no more messages.
void Deliver(Dialog* dialog, DialogMessage message, std::uint64_t wParam) {
  if (!dialog->ended) dialog->procedure(dialog, message, wParam, 0);
}

void SendCommand(Fl_Widget* widget, void* idValue) {
  auto* dialog = static_cast<Dialog*>(widget->window()->user_data());
  const auto id = static_cast<std::uint64_t>(reinterpret_cast<std::intptr_t>(idValue));
  Deliver(dialog, DialogMessage::Command, id & 0xFFFFu);
}

void WindowCallback(Fl_Widget* widget, void*) {
  auto* dialog = static_cast<Dialog*>(widget->user_data());
  // FLTK routes both the close box and an unclaimed Escape here.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
    Deliver(dialog, DialogMessage::Command, kIdCancel);
  else
    Deliver(dialog, DialogMessage::Close, 0);
}

Fl_Button* MakeControl(const DialogControl& control, const BaseUnits& units, Fl_Font font, int fontSize) {
  const int x = UnitsToPixels(control.x, units.x, 4);
  const int y = UnitsToPixels(control.y, units.y, 8);
  const int w = UnitsToPixels(control.width, units.x, 4);
  const int h = UnitsToPixels(control.height, units.y, 8);
  Fl_Button* button = nullptr;
  switch (control.kind) {
    case ControlKind::GroupBox: {
      auto* frame = new GroupFrame(x, y, w, h, control.text);
      frame->labelfont(font);
      frame->labelsize(fontSize);
      return nullptr;
    }
    case ControlKind::DefaultPushButton:
      button = new DefaultButton(x, y, w, h, control.text);
      break;
    case ControlKind::AutoRadioButton:
      button = new Fl_Round_Button(x, y, w, h, control.text);
      button->type(FL_RADIO_BUTTON);
      break;
    case ControlKind::AutoCheckBox:
      button = new Fl_Check_Button(x, y, w, h, control.text);
      break;
  }
  button->labelfont(font);
  button->labelsize(fontSize);
  button->visible_focus(control.tabStop ? 1 : 0);
  button->callback(SendCommand, reinterpret_cast<void*>(static_cast<std::intptr_t>(control.id)));
  return button;
}

}  // namespace

std::int64_t DialogBoxParam(const DialogTemplate& dialogTemplate, DialogProc procedure, std::int64_t param) {
  if (!DisplayAvailable()) return -1;
  OpenFltkDisplay();
  const Fl_Font font = FL_HELVETICA;
  const int fontSize = static_cast<int>(std::lround(dialogTemplate.fontPoints * kScreenDpi / kPointsPerInch));
  const BaseUnits units = MeasureBaseUnits(font, fontSize);

  Dialog dialog;
  dialog.procedure = procedure;
  dialog.window = std::make_unique<Fl_Double_Window>(
      UnitsToPixels(dialogTemplate.x, units.x, 4), UnitsToPixels(dialogTemplate.y, units.y, 8),
      UnitsToPixels(dialogTemplate.width, units.x, 4), UnitsToPixels(dialogTemplate.height, units.y, 8),
      dialogTemplate.caption);
  Fl_Double_Window& window = *dialog.window;

  // One invisible FLTK group per dialog group, so that radio buttons clear
  // only their own group's buttons.
  Fl_Group* group = nullptr;
  std::vector<Fl_Group*> groups;
  for (const DialogControl& control : dialogTemplate.controls) {
    if (group == nullptr || control.startsGroup) {
      if (group != nullptr) group->end();
      group = new Fl_Group(0, 0, window.w(), window.h());
      groups.push_back(group);
    }
    if (Fl_Button* button = MakeControl(control, units, font, fontSize)) dialog.buttons[control.id] = button;
  }
  if (group != nullptr) group->end();
  window.end();
  window.set_modal();
  window.user_data(&dialog);
  window.callback(WindowCallback);

  const bool setFocus = procedure(&dialog, DialogMessage::InitDialog, 0, param);
  if (!dialog.ended) {
    window.show();
    OfferOnlyMoveAndClose(&window, true);
    PutFrameCornerAtClientCorner(&window);
    if (setFocus) {
      for (const DialogControl& control : dialogTemplate.controls) {
        const auto it = dialog.buttons.find(control.id);
        if (control.tabStop && it != dialog.buttons.end()) {
          it->second->take_focus();
          break;
        }
      }
    }
    while (!dialog.ended && window.shown()) Fl::wait();
  }
  window.hide();
  Fl::flush();
  return dialog.result;
}

void EndDialog(Dialog* dialog, std::int64_t result) {
  dialog->ended = true;
  dialog->result = result;
}

bool ClickDialogButton(Dialog* dialog, int id) {
  const auto it = dialog->buttons.find(id);
  if (dialog->ended || it == dialog->buttons.end()) return false;
  Fl_Button* button = it->second;
  if (button->type() == FL_RADIO_BUTTON)
    button->setonly();
  else if (dynamic_cast<Fl_Check_Button*>(button) != nullptr)
    button->value(button->value() ? 0 : 1);
  button->do_callback();
  return true;
}

bool IsDialogButtonChecked(Dialog* dialog, int id) {
  const auto it = dialog->buttons.find(id);
  return it != dialog->buttons.end() && it->second->value() != 0;
}

void MoveDialog(Dialog* dialog, int x, int y) {
  OutputArea primary;
  if (!ReadPrimaryArea(&primary)) primary = OutputArea{};
  dialog->window->position(primary.x + x, primary.y + y);
}

void GetDialogPos(Dialog* dialog, int* x, int* y) {
  OutputArea primary;
  if (!ReadPrimaryArea(&primary)) primary = OutputArea{};
  *x = dialog->window->x() - primary.x;
  *y = dialog->window->y() - primary.y;
}

void GetFullScreenClientSize(int* width, int* height) {
  int x = 0, y = 0;
  OutputArea primary;
  if (ReadPrimaryArea(&primary)) {
    // The work area (panels left out) of the monitor at the primary's middle.
    Fl::screen_work_area(x, y, *width, *height, primary.x + primary.width / 2, primary.y + primary.height / 2);
    return;
  }
  Fl::screen_work_area(x, y, *width, *height, 0);
}

}  // namespace platform
