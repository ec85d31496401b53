// The page's message queue: posted messages first, then the canvas's keys.
// Keys are taken by their place on the keyboard (KeyboardEvent.code), so the
// keys engraved Q, W and F act on any layout, as on the desktop.

#include "platform/window/message_queue.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "platform/display_modes/browser/display_mode_events.h"
#include "platform/window/browser/window_internal.h"
#include "platform/window/key_codes.h"
#include "platform/window/posted_messages.h"
#include "platform/window/services.h"

namespace platform {
namespace {

constexpr std::int64_t kKeyRepeatFlag = std::int64_t{1} << 30;
// How long an empty GetMessage sleeps between looks at the page's events.
constexpr int kIdleWaitMs = 10;

// The key code of a physical key, 0 for keys the program has no code for.
std::uint32_t KeyFromCode(const char* code) {
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0')
    return KeyForLetter(code[3]);
  if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == '\0')
    return static_cast<std::uint32_t>(code[5]);
  if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    const int n = code[2] == '\0' ? code[1] - '0'
                  : (code[1] == '1' && code[2] >= '0' && code[2] <= '2' && code[3] == '\0')
                      ? 10 + code[2] - '0'
                      : 0;
    if (n >= 1 && n <= 12) return kKeyF1 + static_cast<std::uint32_t>(n - 1);
  }
  struct Named {
    const char* code;
    std::uint32_t key;
  };
  static const Named kNamed[] = {
      {"Escape", kKeyEscape}, {"Space", kKeySpace},     {"Enter", kKeyEnter},
      {"NumpadEnter", kKeyEnter}, {"Backspace", kKeyBackspace}, {"Tab", kKeyTab},
      {"ArrowLeft", kKeyLeft}, {"ArrowUp", kKeyUp},     {"ArrowRight", kKeyRight},
      {"ArrowDown", kKeyDown},
  };
  for (const Named& named : kNamed)
    if (std::strcmp(code, named.code) == 0) return named.key;
  return 0;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
  Window* window = PageWindow();
  if (window == nullptr) return EM_FALSE;
  // The browser's own shortcuts (reload, its menus) stay the browser's.
  if (event->ctrlKey || event->altKey || event->metaKey) return EM_FALSE;
  const std::uint32_t key = KeyFromCode(event->code);
  if (key == 0) return EM_FALSE;
  PostMessage(window, MessageId::KeyDown, key, (event->repeat ? kKeyRepeatFlag : 0) | 1);
  return EM_TRUE;  // no scrolling on Space, no other default action
}

EM_BOOL OnFullscreenChange(int, const EmscriptenFullscreenChangeEvent* event, void*) {
  if (!event->isFullscreen) NoteFullscreenLeft();
  return EM_FALSE;
}

void ListenOnce() {
  static bool listening = false;
  if (listening) return;
  listening = true;
  emscripten_set_keydown_callback("#canvas", nullptr, EM_FALSE, OnKeyDown);
  emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                           OnFullscreenChange);
}

bool Next(Message* message, bool remove) {
  ListenOnce();
  return NextPostedMessage(message, remove);
}

}  // namespace

bool PeekMessage(Message* message, PeekMode mode) { return Next(message, mode == PeekMode::Remove); }

int GetMessage(Message* message) {
  for (;;) {
    Message next;
    if (Next(&next, true)) {
      *message = next;
      return next.id == MessageId::Quit ? 0 : 1;
    }
    // Keys arrive only while the page has control.
    emscripten_sleep(kIdleWaitMs);
  }
}

std::int64_t DispatchMessage(const Message& message) {
  if (message.window == nullptr || message.window != PageWindow()) return 0;
  return message.window->procedure(message.window, message.id, message.wParam, message.lParam);
}

std::int64_t DefWindowProc(Window* window, MessageId id, std::uint64_t wParam, std::int64_t lParam) {
  return Current().DefaultWindowProc(window, id, wParam, lParam);
}

void ClearMessageQueue() { ClearPostedMessages(); }

}  // namespace platform
