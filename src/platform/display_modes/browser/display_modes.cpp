// A display mode on the page is the canvas shown fullscreen through the
// Fullscreen API: the browser scales the canvas's pixels to the screen, as
// a monitor scales a changed mode.

#include "platform/display_modes/display_modes.h"

#include <emscripten.h>

#include "platform/display_modes/browser/display_mode_events.h"
#include "platform/window/browser/window_internal.h"
#include "platform/window/key_codes.h"
#include "platform/window/message_queue.h"

namespace platform {
namespace {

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
}  // namespace

DisplayChange ChangeFaceDisplayMode(const DisplayModeRequest&) {
  if (PageWindow() == nullptr || RequestCanvasFullscreen() == 0) return DisplayChange::Refused;
  PageWindow()->fullscreen = true;
  return DisplayChange::Successful;
}

void RestoreFaceDisplayMode() {
  if (Window* window = PageWindow()) window->fullscreen = false;
  ExitPageFullscreen();
}

DisplaySize FaceDesktopSize() { return DisplaySize{ScreenWidth(), ScreenHeight()}; }

// The browser left fullscreen by itself (its Escape): the program goes
// back to a window as its own fullscreen key would take it there.
void NoteFullscreenLeft() {
  Window* window = PageWindow();
  if (window == nullptr || !window->fullscreen) return;
  window->fullscreen = false;
  PostMessage(window, MessageId::KeyDown, KeyForLetter('F'), 1);
}

}  // namespace platform
