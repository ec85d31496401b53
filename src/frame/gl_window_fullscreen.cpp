/*
 * Switches the window between fullscreen and windowed. Turning it on changes the display mode and
 * makes the window a popup at the origin with the cursor hidden. Turning it off restores the mode
 * and centres an overlapped window on the desktop. A call that asks for the state already in
 * fullscreenActive returns at once.
 */
#include "frame/gl_window.h"
#include "platform/window/message_queue.h"
#include "platform/window/services.h"

void GlWindow::SetFullscreen(bool on) {
  if (windowHandle == nullptr) return;
  if (on) {
    if (fullscreenActive) return;
    // When the mode can't be set, Yes keeps the window windowed and running, and No ends the
    // program through Quit.
    if (platform::ChangeDisplayMode(width, height, bitsPerPixel) != platform::DisplayChange::Successful) {
      const platform::MessageAnswer answer = platform::ShowMessage(
          0, "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?",
          "VRMB", platform::MessageButtons::YesNo, platform::MessageIcon::Exclamation);
      if (answer == platform::MessageAnswer::Yes) {
        fullscreenActive = false;
        return;
      }
      platform::ShowMessage(0, "Program Will Now Close.", "ERROR", platform::MessageButtons::Ok,
                            platform::MessageIcon::Error);
      platform::PostQuitMessage(0);
      return;
    }
    platform::SetWindowStyle(windowHandle, platform::WindowStyle::Popup);
    platform::SetWindowPos(windowHandle, 0, 0, width, height);
    platform::ShowCursor(false);
    platform::SetForegroundWindow(windowHandle);
    fullscreenActive = true;
    return;
  }
  if (!fullscreenActive) return;
  platform::RestoreDisplayMode();
  const platform::DisplaySize desktop = platform::DesktopSize();
  platform::SetWindowStyle(windowHandle, platform::WindowStyle::Overlapped);
  // The desktop halves are unsigned, the window halves signed.
  const int x = static_cast<int>(static_cast<unsigned>(desktop.width) / 2u) - width / 2;
  const int y = static_cast<int>(static_cast<unsigned>(desktop.height) / 2u) - height / 2;
  platform::SetWindowPos(windowHandle, x, y, width, height);
  platform::ShowCursor(true);
  platform::SetForegroundWindow(windowHandle);
  fullscreenActive = false;
}
