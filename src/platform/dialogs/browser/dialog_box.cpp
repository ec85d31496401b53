// The dialog as an HTML form over the page: each control of the template
// becomes its HTML counterpart, placed where the template puts it (a dialog
// unit is kUnitPixels CSS pixels). Clicks, Enter and Escape come back as
// the same commands the desktop's dialog sends; the controls' state is kept
// here and shown by the form.

#include "platform/dialogs/dialog_box.h"

#include <emscripten.h>

#include <string>
#include <vector>

namespace platform {

class Dialog {
 public:
  struct Control {
    DialogControl source;
    int group = 0;
    bool checked = false;
  };
  std::vector<Control> controls;
  DialogProc procedure = nullptr;
  bool ended = false;
  std::int64_t result = 0;
  int x = 0;
  int y = 0;
};

namespace {

constexpr double kUnitPixels = 2.0;
constexpr int kCommandCancel = -2;

EM_JS(void, OpenDialogForm, (const char* caption, int width, int height, double unit), {
  const form = document.createElement('form');
  form.id = 'setup-dialog';
  form.className = 'dialog';
  form.setAttribute('role', 'dialog');
  form.setAttribute('aria-labelledby', 'setup-dialog-caption');
  const title = document.createElement('h2');
  title.id = 'setup-dialog-caption';
  title.className = 'caption';
  title.textContent = UTF8ToString(caption);
  form.append(title);
  const area = document.createElement('div');
  area.className = 'controls';
  area.style.width = (width * unit) + 'px';
  area.style.height = (height * unit) + 'px';
  form.append(area);
  form.rozevaCommands = [];
  form.rozevaWake = null;
  form.rozevaSend = command => {
    form.rozevaCommands.push(command);
    if (form.rozevaWake) {
      const wake = form.rozevaWake;
      form.rozevaWake = null;
      wake();
    }
  };
  form.addEventListener('submit', event => {
    event.preventDefault();
    if (window.rozevaStatus && window.rozevaStatus.okAt === undefined) window.rozevaStatus.okAt = performance.now();
    form.rozevaSend(1);
  });
  form.addEventListener('keydown', event => {
    if (event.key === 'Escape') {
      event.preventDefault();
      form.rozevaSend(-2);
    }
  });
  document.body.append(form);
});

EM_JS(void, AddDialogControl,
      (int id, const char* text, int kind, int group, double x, double y, double width, double height), {
  const form = document.getElementById('setup-dialog');
  const area = form.querySelector('.controls');
  const place = element => {
    element.style.left = x + 'px';
    element.style.top = y + 'px';
    element.style.width = width + 'px';
    element.style.height = height + 'px';
  };
  const label = UTF8ToString(text);
  if (kind === 0) {
    const button = document.createElement('button');
    button.type = 'submit';
    button.textContent = label;
    if (id === 1) button.id = 'setup-ok';
    button.dataset.control = id;
    place(button);
    area.append(button);
    return;
  }
  if (kind === 1) {
    const box = document.createElement('fieldset');
    const legend = document.createElement('legend');
    legend.textContent = label;
    box.append(legend);
    place(box);
    area.append(box);
    return;
  }
  const wrapper = document.createElement('label');
  const input = document.createElement('input');
  input.type = kind === 2 ? 'radio' : 'checkbox';
  if (kind === 2) input.name = 'group-' + group;
  input.dataset.control = id;
  input.addEventListener('click', () => form.rozevaSend(id));
  wrapper.append(input, document.createTextNode(label));
  place(wrapper);
  // A group box holds the controls drawn inside it, in the order they are
  // seen, which is the order the arrow keys walk.
  const holder = [...area.querySelectorAll('fieldset')].find(box => {
    const left = parseFloat(box.style.left);
    const top = parseFloat(box.style.top);
    return x >= left && y >= top && x < left + parseFloat(box.style.width) &&
           y < top + parseFloat(box.style.height);
  });
  if (!holder) {
    area.append(wrapper);
    return;
  }
  wrapper.dataset.top = y;
  wrapper.dataset.left = x;
  const after = [...holder.querySelectorAll('label')].find(other =>
    Number(other.dataset.top) > y || (Number(other.dataset.top) === y && Number(other.dataset.left) > x));
  holder.insertBefore(wrapper, after || null);
  // Where a box's content starts (below its legend, inside its border) is
  // the browser's own: measured, so the control stands where the template
  // puts it.
  const origin = area.getBoundingClientRect();
  const seen = wrapper.getBoundingClientRect();
  wrapper.style.left = (parseFloat(wrapper.style.left) + origin.left + x - seen.left) + 'px';
  wrapper.style.top = (parseFloat(wrapper.style.top) + origin.top + y - seen.top) + 'px';
});

EM_JS(void, ShowDialogForm, (int x, int y), {
  const form = document.getElementById('setup-dialog');
  form.style.left = Math.max(0, Math.min(x, window.innerWidth - form.offsetWidth)) + 'px';
  form.style.top = Math.max(0, Math.min(y, window.innerHeight - form.offsetHeight)) + 'px';
  document.body.dataset.state = 'dialog';
  const ok = document.getElementById('setup-ok');
  if (!ok) return;
  // The page may still be fetching the data that follows OK. OK waits for
  // it there, not after the click: the click is what lets the page go
  // fullscreen and sound, and only for a moment.
  if (window.rozevaDataReady && !window.rozevaDataHere) {
    ok.disabled = true;
    window.rozevaDataReady.then(() => {
      ok.disabled = false;
      if (!form.contains(document.activeElement)) ok.focus();
    });
  }
  ok.focus();
});

EM_JS(void, ShowControlChecked, (int id, int checked), {
  const input = document.querySelector('#setup-dialog input[data-control="' + id + '"]');
  if (input) input.checked = !!checked;
});

// The next command: a control's id, 1 for OK (Enter), -2 for Escape.
EM_ASYNC_JS(int, NextDialogCommand, (), {
  const form = document.getElementById('setup-dialog');
  if (form.rozevaCommands.length === 0) await new Promise(resolve => { form.rozevaWake = resolve; });
  return form.rozevaCommands.shift();
});

EM_JS(void, CloseDialogForm, (), {
  const form = document.getElementById('setup-dialog');
  if (form) form.remove();
  document.body.dataset.state = 'playing';
});

EM_JS(int, PageScreenWidth, (), { return window.innerWidth; });
EM_JS(int, PageScreenHeight, (), { return window.innerHeight; });

Dialog::Control* Find(Dialog* dialog, int id) {
  if (dialog == nullptr) return nullptr;
  for (Dialog::Control& control : dialog->controls)
    if (control.source.id == id) return &control;
  return nullptr;
}

void ShowState(const Dialog& dialog) {
  for (const Dialog::Control& control : dialog.controls) {
    const ControlKind kind = control.source.kind;
    if (kind == ControlKind::AutoRadioButton || kind == ControlKind::AutoCheckBox)
      ShowControlChecked(control.source.id, control.checked ? 1 : 0);
  }
}

// What a click does to the control before its command is sent.
void Toggle(Dialog* dialog, Dialog::Control* control) {
  if (control->source.kind == ControlKind::AutoCheckBox) {
    control->checked = !control->checked;
  } else if (control->source.kind == ControlKind::AutoRadioButton) {
    for (Dialog::Control& other : dialog->controls)
      if (other.group == control->group && other.source.kind == ControlKind::AutoRadioButton)
        other.checked = false;
    control->checked = true;
  }
}

}  // namespace

std::int64_t DialogBoxParam(const DialogTemplate& dialogTemplate, DialogProc procedure, std::int64_t param) {
  Dialog dialog;
  dialog.procedure = procedure;
  int group = 0;
  for (const DialogControl& control : dialogTemplate.controls) {
    if (control.startsGroup) ++group;
    dialog.controls.push_back(Dialog::Control{control, group, false});
  }
  OpenDialogForm(dialogTemplate.caption, dialogTemplate.width, dialogTemplate.height, kUnitPixels);
  for (const Dialog::Control& control : dialog.controls) {
    const DialogControl& c = control.source;
    AddDialogControl(c.id, c.text, static_cast<int>(c.kind), control.group, c.x * kUnitPixels,
                     c.y * kUnitPixels, c.width * kUnitPixels, c.height * kUnitPixels);
  }
  procedure(&dialog, DialogMessage::InitDialog, 0, param);
  ShowState(dialog);
  if (!dialog.ended) ShowDialogForm(dialog.x, dialog.y);
  while (!dialog.ended) {
    const int command = NextDialogCommand();
    if (command == kCommandCancel) {
      procedure(&dialog, DialogMessage::Command, kIdCancel, 0);
    } else if (Dialog::Control* control = Find(&dialog, command)) {
      Toggle(&dialog, control);
      procedure(&dialog, DialogMessage::Command, static_cast<std::uint64_t>(command), 0);
    }
    ShowState(dialog);
  }
  CloseDialogForm();
  return dialog.result;
}

void EndDialog(Dialog* dialog, std::int64_t result) {
  if (dialog == nullptr || dialog->ended) return;
  dialog->ended = true;
  dialog->result = result;
}

bool ClickDialogButton(Dialog* dialog, int id) {
  Dialog::Control* control = Find(dialog, id);
  if (control == nullptr || dialog->ended) return false;
  Toggle(dialog, control);
  dialog->procedure(dialog, DialogMessage::Command, static_cast<std::uint64_t>(id), 0);
  return true;
}

bool IsDialogButtonChecked(Dialog* dialog, int id) {
  const Dialog::Control* control = Find(dialog, id);
  return control != nullptr && control->checked;
}

void MoveDialog(Dialog* dialog, int x, int y) {
  if (dialog == nullptr) return;
  dialog->x = x;
  dialog->y = y;
}

void GetDialogPos(Dialog* dialog, int* x, int* y) {
  if (x != nullptr) *x = dialog != nullptr ? dialog->x : 0;
  if (y != nullptr) *y = dialog != nullptr ? dialog->y : 0;
}

// The page's viewport stands for the screen: the dialog's corner goes to
// its middle, as the desktop's goes to the screen's.
void GetFullScreenClientSize(int* width, int* height) {
  if (width != nullptr) *width = PageScreenWidth();
  if (height != nullptr) *height = PageScreenHeight();
}

}  // namespace platform
