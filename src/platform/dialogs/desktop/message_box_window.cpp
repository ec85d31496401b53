#include "platform/dialogs/message_box_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/dialogs/desktop/fixed_window_decoration.h"
#include "platform/dialogs/desktop/fltk_display.h"
#include "platform/display_modes/desktop/screen_modes.h"
#include "platform/window/display_available.h"
#include "platform/window/shutdown_signals.h"

namespace platform {
namespace {

constexpr int kMargin = 12;          // pixels around the contents
constexpr int kIconSize = 40;        // pixels, square
constexpr int kButtonWidth = 80;     // pixels
constexpr int kButtonHeight = 26;    // pixels
constexpr int kTextSize = 14;        // points
constexpr int kMinTextWidth = 200;   // pixels
constexpr int kLabelInset = 8;       // pixels, both sides together
// How long the box waits for an event before it looks for a shutdown
// signal again (a signal that arrives just before the wait does not end it).
constexpr double kSignalPollSeconds = 0.1;

MessageAnswer DefaultAnswer(const MessageBoxRequest& request) {
  return request.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

struct Outcome {
  MessageAnswer answer;
  bool done = false;
};

void ChooseFromButton(Fl_Widget* button, void* answer) {
  auto* outcome = static_cast<Outcome*>(button->parent()->user_data());
  outcome->answer = static_cast<MessageAnswer>(reinterpret_cast<std::intptr_t>(answer));
  outcome->done = true;
}

// The answer a box gives when it is ended without a button: No for a
// question (the program is closing), OK otherwise.
MessageAnswer ClosingAnswer(const MessageBoxRequest& request) {
  return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

// The default button is drawn as the return button is, but Enter presses
// whichever button has the focus, as in a desktop message box.
Fl_Button* AddButton(bool isDefault, int x, int y, const char* label, MessageAnswer answer, int shortcut) {
  Fl_Button* button = isDefault ? new Fl_Return_Button(x, y, kButtonWidth, kButtonHeight, label)
                                : new Fl_Button(x, y, kButtonWidth, kButtonHeight, label);
  if (isDefault) button->shortcut(0);
  if (shortcut != 0) button->shortcut(shortcut);
  button->callback(ChooseFromButton, reinterpret_cast<void*>(static_cast<std::intptr_t>(answer)));
  return button;
}

// The primary output, where the program's windows are; FLTK's first
// screen without XRandR.
void PrimaryScreenArea(int* x, int* y, int* width, int* height) {
  OutputArea primary;
  if (ReadPrimaryArea(&primary)) {
    *x = primary.x;
    *y = primary.y;
    *width = primary.width;
    *height = primary.height;
    return;
  }
  Fl::screen_work_area(*x, *y, *width, *height, 0);
}

class BoxWindow : public Fl_Window {
 public:
  using Fl_Window::Fl_Window;

  int handle(int event) override {
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) &&
        (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
      Fl_Widget* focused = Fl::focus();
      if (focused != nullptr && focused->window() == this && dynamic_cast<Fl_Button*>(focused) != nullptr) {
        focused->do_callback();
        return 1;
      }
    }
    return Fl_Window::handle(event);
  }
};

}  // namespace

MessageAnswer RunMessageBoxWindow(const MessageBoxRequest& request) {
  if (!DisplayAvailable()) {
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    return DefaultAnswer(request);
  }

  OpenFltkDisplay();
  fl_font(FL_HELVETICA, kTextSize);
  int textWidth = 0;
  int textHeight = 0;
  fl_measure(request.text.c_str(), textWidth, textHeight, 0);
  // FLTK insets a label a few pixels inside its box; leave room for that so
  // the measured lines are not wrapped again.
  textWidth = std::max(textWidth + kLabelInset, kMinTextWidth);

  const bool hasIcon = request.icon != MessageIcon::Plain;
  const int textX = kMargin + (hasIcon ? kIconSize + kMargin : 0);
  const int bodyHeight = std::max(textHeight, hasIcon ? kIconSize : 0);
  const int width = textX + textWidth + kMargin;
  const int height = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;

  const bool question = request.buttons == MessageButtons::YesNo;
  Outcome outcome{ClosingAnswer(request)};
  BoxWindow window(width, height);
  window.copy_label(request.caption.c_str());
  window.set_modal();

  if (hasIcon) {
    auto* icon = new Fl_Box(FL_OVAL_BOX, kMargin, kMargin, kIconSize, kIconSize,
                            request.icon == MessageIcon::Error ? "X" : "!");
    icon->color(request.icon == MessageIcon::Error ? FL_RED : FL_YELLOW);
    icon->labelcolor(request.icon == MessageIcon::Error ? FL_WHITE : FL_BLACK);
    icon->labelfont(FL_HELVETICA_BOLD);
    icon->labelsize(24);
  }
  auto* text = new Fl_Box(textX, kMargin, textWidth, bodyHeight);
  text->copy_label(request.text.c_str());
  text->labelsize(kTextSize);
  text->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);

  const int buttonY = height - kMargin - kButtonHeight;
  Fl_Button* defaultButton = nullptr;
  if (question) {
    defaultButton = AddButton(true, width - 2 * (kButtonWidth + kMargin), buttonY, "Yes", MessageAnswer::Yes, 'y');
    AddButton(false, width - kButtonWidth - kMargin, buttonY, "No", MessageAnswer::No, 'n');
  } else {
    defaultButton = AddButton(true, width - kButtonWidth - kMargin, buttonY, "OK", MessageAnswer::Ok, 0);
  }
  window.end();
  window.user_data(&outcome);

  // The window's own callback (close box, Escape) ends an OK box with OK;
  // a question has to be answered with a button.
  if (question)
    window.callback([](Fl_Widget*, void*) {});
  else
    window.callback([](Fl_Widget* w, void*) { static_cast<Outcome*>(w->user_data())->done = true; });
  // Centred on the screen, as desktop message boxes are.
  int screenX = 0, screenY = 0, screenW = 0, screenH = 0;
  PrimaryScreenArea(&screenX, &screenY, &screenW, &screenH);
  window.position(screenX + (screenW - width) / 2, screenY + (screenH - height) / 2);
  window.show();
  OfferOnlyMoveAndClose(&window, !question);
  defaultButton->take_focus();
  // A shutdown signal ends the box as closing it would, so that the message
  // queue gets to the signal and the window's close handling runs.
  while (!outcome.done && window.shown()) {
    if (ShutdownSignalPending()) {
      outcome.answer = ClosingAnswer(request);
      break;
    }
    Fl::wait(kSignalPollSeconds);
  }
  window.hide();
  Fl::flush();
  return outcome.answer;
}

}  // namespace platform
