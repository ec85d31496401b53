// What the page gives the program as its operating system: the clock is
// performance.now(), a message box is a modal HTML dialog, and a display
// mode is the canvas shown fullscreen through the Fullscreen API (the
// browser scales the canvas's pixels to the screen, as a monitor scales a
// changed mode).

#include <emscripten.h>

#include <cmath>

#include "platform/window/browser/page_window.h"
#include "platform/window/key_codes.h"
#include "platform/window/message_queue.h"
#include "platform/window/services.h"

namespace platform {
namespace {

// Shows the box and resolves with the button pressed: 0 OK, 1 Yes, 2 No.
// Enter presses the first button; Escape answers an OK box and does nothing
// to a Yes/No question, which has no way to cancel.
EM_ASYNC_JS(int, ShowMessageDialog, (const char* text, const char* caption, int yesNo, int icon), {
  const box = document.createElement('dialog');
  box.className = 'message-box';
  box.dataset.icon = ['plain', 'error', 'exclamation'][icon] || 'plain';
  box.setAttribute('role', 'alertdialog');
  box.setAttribute('aria-labelledby', 'message-box-caption');
  box.setAttribute('aria-describedby', 'message-box-text');
  const title = document.createElement('h2');
  title.id = 'message-box-caption';
  title.className = 'caption';
  title.textContent = UTF8ToString(caption);
  const body = document.createElement('p');
  body.id = 'message-box-text';
  body.className = 'text';
  body.textContent = UTF8ToString(text);
  const buttons = document.createElement('div');
  buttons.className = 'buttons';
  box.append(title, body, buttons);
  const answers = yesNo ? [['Yes', 1], ['No', 2]] : [['OK', 0]];
  const answered = new Promise(resolve => {
    for (const choice of answers) {
      const label = choice[0];
      const answer = choice[1];
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.addEventListener('click', () => resolve(answer));
      buttons.append(button);
    }
    box.addEventListener('cancel', event => {
      event.preventDefault();
      if (!yesNo) resolve(0);
    });
  });
  document.body.append(box);
  box.showModal();
  buttons.firstChild.focus();
  const answer = await answered;
  box.close();
  box.remove();
  return answer;
});

EM_ASYNC_JS(int, RequestCanvasFullscreen, (), {
  const canvas = document.getElementById('canvas');
  if (!canvas.requestFullscreen) return 0;
  try {
    await canvas.requestFullscreen({navigationUI: 'hide'});
    return 1;
  } catch (refused) {
    return 0;
  }
});

// Not awaited: the display mode is also restored from an exit handler,
// where an asynchronous call cannot unwind (emscripten 3.1.69 aborts there).
EM_JS(void, ExitPageFullscreen, (), {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
});

EM_JS(int, ScreenWidth, (), { return screen.width; });
EM_JS(int, ScreenHeight, (), { return screen.height; });
EM_JS(int, CanvasHasFocus, (), { return document.activeElement === document.getElementById('canvas') ? 1 : 0; });

class PageServices : public Services {
 public:
  std::uint32_t TickCount() override {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(emscripten_get_now())));
  }

  MessageAnswer ShowMessage(const MessageBoxRequest& request) override {
    const int answer = ShowMessageDialog(request.text.c_str(), request.caption.c_str(),
                                         request.buttons == MessageButtons::YesNo ? 1 : 0,
                                         static_cast<int>(request.icon));
    // The canvas lost the keyboard to the box; give it back.
    if (Window* window = PageWindow()) SetForegroundWindow(window);
    return answer == 1 ? MessageAnswer::Yes : answer == 2 ? MessageAnswer::No : MessageAnswer::Ok;
  }

  WindowId FocusedWindow() override { return PageWindow() != nullptr && CanvasHasFocus() ? 1 : 0; }

  DisplayChange ChangeDisplayMode(const DisplayModeRequest&) override {
    if (PageWindow() == nullptr || RequestCanvasFullscreen() == 0) return DisplayChange::Refused;
    PageWindow()->fullscreen = true;
    return DisplayChange::Successful;
  }

  void RestoreDisplayMode() override {
    if (Window* window = PageWindow()) window->fullscreen = false;
    ExitPageFullscreen();
  }

  DisplaySize DesktopSize() override { return DisplaySize{ScreenWidth(), ScreenHeight()}; }

  std::int64_t DefaultWindowProc(Window*, MessageId, std::uint64_t, std::int64_t) override { return 0; }
};

}  // namespace

Services& FaceServices() {
  static PageServices page;
  return page;
}

// The browser left fullscreen by itself (its Escape): the program goes
// back to a window as its own fullscreen key would take it there.
void NoteFullscreenLeft() {
  Window* window = PageWindow();
  if (window == nullptr || !window->fullscreen) return;
  window->fullscreen = false;
  PostMessage(window, MessageId::KeyDown, KeyForLetter('F'), 1);
}

}  // namespace platform
