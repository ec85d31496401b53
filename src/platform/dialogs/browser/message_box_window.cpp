// A message box on the page is a modal HTML dialog, styled by the page.

#include "platform/dialogs/message_box_window.h"

#include <emscripten.h>

#include "platform/window/browser/window_internal.h"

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

}  // namespace

MessageAnswer RunMessageBoxWindow(const MessageBoxRequest& request) {
  const int answer = ShowMessageDialog(request.text.c_str(), request.caption.c_str(),
                                       request.buttons == MessageButtons::YesNo ? 1 : 0,
                                       static_cast<int>(request.icon));
  // The canvas lost the keyboard to the box; give it back.
  if (Window* window = PageWindow()) SetForegroundWindow(window);
  return answer == 1 ? MessageAnswer::Yes : answer == 2 ? MessageAnswer::No : MessageAnswer::Ok;
}

}  // namespace platform
