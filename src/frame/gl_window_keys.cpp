/*
 * Handles the frame's keys: Escape or Q closes the window, Space or F toggles fullscreen and W
 * toggles widescreen. It returns true for those keys and false for any other.
 */
#include "frame/gl_window.h"
#include "platform/window/key_codes.h"
#include "platform/window/message_queue.h"

bool GlWindow::KeyDown(std::uint32_t key) {
  switch (key) {
    case platform::kKeyEscape:
    case platform::KeyForLetter('Q'):
      platform::PostMessage(windowHandle, platform::MessageId::Close, 0, 0);
      return true;
    case platform::kKeySpace:
    case platform::KeyForLetter('F'):
      SetFullscreen(!fullscreenActive);
      return true;
    case platform::KeyForLetter('W'): {
      widescreen = !widescreen;
      int right = 0;
      int bottom = 0;
      platform::GetClientSize(windowHandle, &right, &bottom);
      // Resends the current client size, so Resize works out the viewport again under the new
      // policy.
      platform::PostMessage(windowHandle, platform::MessageId::Size, 0, platform::MakeSizeParam(right, bottom));
      return true;
    }
    default:
      return false;
  }
}
