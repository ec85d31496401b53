/*
 * Builds and runs a modal FLTK message box from a request. It measures the text, lays out the
 * icon, text and buttons from fixed margins, centres the window on the work area, and spins
 * Fl::wait until a button or the window's callback marks the shared Outcome done. Buttons find
 * that Outcome through their parent window's user data, and each carries its answer as an integer
 * in the callback argument. Without a display it writes to standard error instead.
 */
#include "platform/window/message_box_window.h"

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

#include "platform/window/display_available.h"
#include "platform/window/fltk_display.h"

namespace platform {
namespace {

constexpr int kMargin = 12;          // pixels around the contents
constexpr int kIconSize = 40;        // pixels, square
constexpr int kButtonWidth = 80;     // pixels
constexpr int kButtonHeight = 26;    // pixels
constexpr int kTextSize = 14;        // points
constexpr int kMinTextWidth = 200;   // pixels
constexpr int kLabelInset = 8;       // pixels, both sides together

// The answer of the button that Enter picks; used only when there is no display.
MessageAnswer DefaultAnswer(const MessageBoxRequest& request) {
  return request.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

// Shared by the buttons, the window callback and the wait loop; answer is preset before the window
// is shown.
struct Outcome {
  MessageAnswer answer;
  bool done = false;
};

// Relies on each button being a direct child of the window, whose user data points at the Outcome.
void ChooseFromButton(Fl_Widget* button, void* answer) {
  auto* outcome = static_cast<Outcome*>(button->parent()->user_data());
  outcome->answer = static_cast<MessageAnswer>(reinterpret_cast<std::intptr_t>(answer));
  outcome->done = true;
}

// Fl_Return_Button also fires on Enter, which makes it the default button; either kind joins the
// window still being built, as it is the current group.
Fl_Button* AddButton(bool isDefault, int x, int y, const char* label, MessageAnswer answer) {
  Fl_Button* button = isDefault ? new Fl_Return_Button(x, y, kButtonWidth, kButtonHeight, label)
                                : new Fl_Button(x, y, kButtonWidth, kButtonHeight, label);
  button->callback(ChooseFromButton, reinterpret_cast<void*>(static_cast<std::intptr_t>(answer)));
  return button;
}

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
  // With a zero width fl_measure does not wrap, so the width is that of the longest line.
  fl_measure(request.text.c_str(), textWidth, textHeight, 0);
  // FLTK insets a label a few pixels inside its box; leave room for that so
  // the measured lines are not wrapped again.
  textWidth = std::max(textWidth + kLabelInset, kMinTextWidth);

  const bool hasIcon = request.icon != MessageIcon::Plain;
  // Example: with an icon the text starts at 12 + 40 + 12 = 64; without one it starts at 12.
  const int textX = kMargin + (hasIcon ? kIconSize + kMargin : 0);
  const int bodyHeight = std::max(textHeight, hasIcon ? kIconSize : 0);
  const int width = textX + textWidth + kMargin;
  // Example: a measured width of 150 becomes 200, so the window is 64 + 200 + 12 = 276 wide; with
  // a 34-pixel-high text beside an icon, the body is the icon's 40 and the height is 12 + 40 + 12
  // + 26 + 12 = 102.
  const int height = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;

  // Preset to the answer that Escape and the close box give: No for Yes/No, otherwise OK.
  Outcome outcome{request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok};
  Fl_Window window(width, height);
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
  if (request.buttons == MessageButtons::YesNo) {
    // Yes sits two button slots from the right edge, and No one slot from it.
    AddButton(true, width - 2 * (kButtonWidth + kMargin), buttonY, "Yes", MessageAnswer::Yes);
    AddButton(false, width - kButtonWidth - kMargin, buttonY, "No", MessageAnswer::No);
  } else {
    AddButton(true, width - kButtonWidth - kMargin, buttonY, "OK", MessageAnswer::Ok);
  }
  window.end();
  // The buttons and the window callback reach the Outcome through this pointer; the Outcome lives
  // on this stack frame until the function returns.
  window.user_data(&outcome);

  // The window's own callback (close box, Escape) keeps the answer preset above.
  window.callback([](Fl_Widget* w, void*) {
    static_cast<Outcome*>(w->user_data())->done = true;
  });
  // Centred on the screen, as desktop message boxes are.
  int screenX = 0, screenY = 0, screenW = 0, screenH = 0;
  // The work area of screen 0 leaves desktop panels out of the centring.
  Fl::screen_work_area(screenX, screenY, screenW, screenH, 0);
  window.position(screenX + (screenW - width) / 2, screenY + (screenH - height) / 2);
  window.show();
  while (!outcome.done && window.shown()) Fl::wait();
  // Hidden and flushed so the box leaves the screen at once, before the window and its children
  // are destroyed on return.
  window.hide();
  Fl::flush();
  return outcome.answer;
}

}  // namespace platform
