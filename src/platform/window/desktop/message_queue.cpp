#include "platform/window/message_queue.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/display_modes/desktop/display_mode_events.h"
#include "platform/display_modes/desktop/wm_fullscreen.h"
#include "platform/window/desktop/sdl_key_map.h"
#include "platform/window/desktop/window_internal.h"
#include "platform/window/desktop/window_loss.h"
#include "platform/window/posted_messages.h"
#include "platform/window/services.h"
#include "platform/window/shutdown_signals.h"

namespace platform {
namespace {

constexpr std::int64_t kKeyRepeatFlag = std::int64_t{1} << 30;  // lParam bit of an auto-repeat

// Queues a Size message unless the window already knows that size.
void QueueSize(Window* window, int width, int height) {
  if (width == window->reportedWidth && height == window->reportedHeight) return;
  window->reportedWidth = width;
  window->reportedHeight = height;
  PostMessage(window, MessageId::Size, 0, MakeSizeParam(width, height));
}

void Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT: {
      Window* window = FindWindowBySdlId(event.window.windowID);
      if (window == nullptr) return;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          QueueSize(window, event.window.data1, event.window.data2);
          return;
        case SDL_WINDOWEVENT_MINIMIZED:
          QueueSize(window, 0, 0);
          return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: {
          // Back from minimised: SDL reports no size change, the client
          // area has its size again all the same.
          int width = 0, height = 0;
          SDL_GetWindowSize(window->sdl, &width, &height);
          QueueSize(window, width, height);
          return;
        }
        case SDL_WINDOWEVENT_EXPOSED:
          window->needsPaint = true;
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          NoteFocusLost(window);
          return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          NoteFocusGained(window);
          return;
        case SDL_WINDOWEVENT_CLOSE:
          PostMessage(window, MessageId::Close, 0, 0);
          return;
        default:
          return;
      }
    }
    case SDL_KEYDOWN: {
      Window* window = FindWindowBySdlId(event.key.windowID);
      if (window == nullptr) return;
      const SDL_Keysym& keysym = event.key.keysym;
      if (IsSystemKey(keysym.sym, keysym.mod)) {
        // A window manager takes Alt+F4 itself; without one it comes here.
        if (IsCloseKey(keysym.sym, keysym.mod) && event.key.repeat == 0)
          PostMessage(window, MessageId::Close, 0, 0);
        return;
      }
      const std::uint32_t key = KeyFromSdl(keysym);
      if (key == 0) return;
      const std::int64_t flags = (event.key.repeat != 0 ? kKeyRepeatFlag : 0) |
                                 (static_cast<std::int64_t>(event.key.keysym.scancode & 0xFF) << 16) | 1;
      PostMessage(window, MessageId::KeyDown, key, flags);
      return;
    }
    case SDL_SYSWMEVENT:
      NoteWindowLoss(event);
      if (event.syswm.msg != nullptr && event.syswm.msg->subsystem == SDL_SYSWM_X11)
        NoteWmStateChange(event.syswm.msg->msg.x11.event);
      return;
    default:
      return;
  }
}

// Turns the desktop's pending events, and a shutdown signal, into messages.
// Posted messages come before the desktop's input, so the desktop is asked
// only once they are used up: once per frame in the frame loop.
void Pump() {
  if (TakeShutdownSignal() != 0)
    for (Window* window : AllWindows()) PostMessage(window, MessageId::Close, 0, 0);
  if (HasPostedMessages() || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) Translate(event);
  // A window destroyed from outside closes as its close box would close it.
  for (Window* window : TakeLostWindows()) PostMessage(window, MessageId::Close, 0, 0);
}

bool Next(Message* message, bool remove) {
  if (NextPostedMessage(message, remove)) return true;
  for (Window* window : AllWindows()) {
    if (!window->needsPaint) continue;
    *message = Message{window, MessageId::Paint, 0, 0};
    if (remove) window->needsPaint = false;
    return true;
  }
  return false;
}

}  // namespace

bool PeekMessage(Message* message, PeekMode mode) {
  Pump();
  return Next(message, mode == PeekMode::Remove);
}

int GetMessage(Message* message) {
  for (;;) {
    Pump();
    Message next;
    if (Next(&next, true)) {
      *message = next;
      return next.id == MessageId::Quit ? 0 : 1;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return -1;
    SDL_WaitEventTimeout(nullptr, 100);
  }
}

std::int64_t DispatchMessage(const Message& message) {
  if (message.window == nullptr || !IsLiveWindow(message.window)) return 0;
  return message.window->procedure(message.window, message.id, message.wParam, message.lParam);
}

std::int64_t DefWindowProc(Window* window, MessageId id, std::uint64_t wParam, std::int64_t lParam) {
  if (id == MessageId::Paint && IsLiveWindow(window)) window->needsPaint = false;
  return Current().DefaultWindowProc(window, id, wParam, lParam);
}

void ClearMessageQueue() {
  ClearPostedMessages();
  for (Window* window : AllWindows()) window->needsPaint = false;
}

}  // namespace platform
