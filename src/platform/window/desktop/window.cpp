#include "platform/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/display_modes/desktop/screen_modes.h"
#include "platform/window/desktop/frame_extents.h"
#include "platform/window/desktop/session_bus.h"
#include "platform/window/desktop/shader_cache.h"
#include "platform/window/desktop/window_internal.h"
#include "platform/window/desktop/window_loss.h"
#include "platform/window/desktop/x_connection.h"
#include "platform/window/gl_context.h"
#include "platform/window/keyboard_focus.h"
#include "platform/window/posted_messages.h"
#include "platform/window/shutdown_signals.h"
#include "platform/window/window_classes.h"

namespace platform {
namespace {

std::vector<Window*>& Windows() {
  static std::vector<Window*> windows;
  return windows;
}

int cursorCount = 0;

struct Borders {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// The frame the desktop draws around the client area; zero without a
// window manager, and for borderless windows.
Borders FrameOf(const Window* window) {
  Borders borders;
  if (window->sdl == nullptr || window->style == WindowStyle::Popup) return borders;
  if (SDL_GetWindowBordersSize(window->sdl, &borders.top, &borders.left, &borders.bottom,
                               &borders.right) != 0)
    return Borders{};
  return borders;
}

bool SameFrame(const Borders& a, const Borders& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// A window manager may change the frame on the resize itself (openbox adds
// its bottom handle then), so the size is worked out again once with the
// frame it reports afterwards.
constexpr int kFrameAttempts = 2;

// The program's screen coordinates have their origin at the primary
// output's corner, as a one-monitor desktop's have; X's at the corner of
// the screen that holds every output.
OutputArea PrimaryOutput() {
  OutputArea area;
  Display* display = ProgramXDisplay();
  if (display == nullptr || !ReadOutputArea(display, &area)) return OutputArea{};
  return area;
}

// A borderless window in fullscreen without a window manager to place it
// covers the output whose mode was changed, turned as the output is.
bool PlaceOnOutput(Window* window) {
  if (!window->fullscreen || window->style != WindowStyle::Popup) return false;
  const OutputArea output = PrimaryOutput();
  if (output.width == 0) return false;
  SDL_SetWindowSize(window->sdl, output.width, output.height);
  SDL_SetWindowPosition(window->sdl, output.x, output.y);
  ReportClientSize(window, output.width, output.height);
  return true;
}

void ApplyGeometry(Window* window) {
  if (!ReachableWindow(window) || window->wmFullscreen || PlaceOnOutput(window)) return;
  const OutputArea primary = PrimaryOutput();
  Borders frame = FrameOf(window);
  int clientWidth = 0, clientHeight = 0;
  for (int attempt = 1;; ++attempt) {
    clientWidth = std::max(1, window->outerWidth - frame.left - frame.right);
    clientHeight = std::max(1, window->outerHeight - frame.top - frame.bottom);
    SDL_SetWindowSize(window->sdl, clientWidth, clientHeight);
    if (window->x != kDefaultPosition && window->y != kDefaultPosition)
      SDL_SetWindowPosition(window->sdl, primary.x + window->x + frame.left, primary.y + window->y + frame.top);
    if (attempt == kFrameAttempts || window->style == WindowStyle::Popup) break;
    AwaitFrame(window);
    const Borders reported = FrameOf(window);
    if (SameFrame(reported, frame)) break;
    frame = reported;
  }
  ReportClientSize(window, clientWidth, clientHeight);
}

}  // namespace

const std::vector<Window*>& AllWindows() { return Windows(); }

bool IsLiveWindow(const Window* window) {
  const auto& windows = Windows();
  return window != nullptr && std::find(windows.begin(), windows.end(), window) != windows.end();
}

bool ReachableWindow(const Window* window) {
  return IsLiveWindow(window) && window->sdl != nullptr && !window->lost;
}

Window* FindWindowBySdlId(std::uint32_t id) {
  for (Window* window : Windows())
    if (window->sdl != nullptr && SDL_GetWindowID(window->sdl) == id) return window;
  return nullptr;
}

bool EnsureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  // Signals are ours (shutdown_signals.h), not SDL's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A fullscreen window that loses the focus stays where it is.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Our windows are X windows (frames, display modes and boxes are done
  // with Xlib), on Wayland desktops through Xwayland. SDL's own Wayland
  // driver would probe the compositor first: on a DISPLAY without a server
  // it prints a misleading XDG_RUNTIME_DIR complaint, and on a compositor
  // without input devices it crashes. Nor is the console (KMS/DRM) or a
  // driver that shows nothing a display. A driver the user chose stands.
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  KeepToTheDesktopsSessionBus();
  KeepShaderCacheToAnExistingHome();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  WatchForWindowLoss();
  return true;
}

bool MaterialiseWindow(Window* window, std::uint32_t extraFlags) {
  std::uint32_t flags = SDL_WINDOW_HIDDEN | extraFlags;
  if (window->style == WindowStyle::Popup)
    flags |= SDL_WINDOW_BORDERLESS;
  else
    flags |= SDL_WINDOW_RESIZABLE;
  const int x = window->x == kDefaultPosition ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : window->x;
  const int y = window->y == kDefaultPosition ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : window->y;
  window->sdl = SDL_CreateWindow(window->title.c_str(), x, y, std::max(1, window->outerWidth),
                                 std::max(1, window->outerHeight), flags);
  return window->sdl != nullptr;
}

void ReportClientSize(Window* window, int width, int height) {
  if (width == window->reportedWidth && height == window->reportedHeight) return;
  window->reportedWidth = width;
  window->reportedHeight = height;
  window->procedure(window, MessageId::Size, 0, MakeSizeParam(width, height));
}

Window* CreateWindow(const char* className, const char* title, int x, int y, int width, int height,
                     WindowStyle style) {
  const WindowProc procedure = FindWindowClass(className);
  if (procedure == nullptr) return nullptr;
  if (!EnsureVideo()) return nullptr;
  InstallShutdownSignals();

  auto* window = new Window;
  window->procedure = procedure;
  window->title = title != nullptr ? title : "";
  window->style = style;
  window->x = x;
  window->y = y;
  window->outerWidth = width;
  window->outerHeight = height;
  Windows().push_back(window);

  // The procedure sets up OpenGL while handling Create; choosing the pixel
  // format makes the SDL window, since X fixes a window's visual at birth.
  window->procedure(window, MessageId::Create, 0, 0);
  if (!IsLiveWindow(window)) return nullptr;
  if (window->sdl == nullptr && !MaterialiseWindow(window, 0)) {
    DiscardWindow(window);
    return nullptr;
  }
  SDL_ShowWindow(window->sdl);
  AwaitFrame(window);
  ApplyGeometry(window);
  return window;
}

void DiscardWindow(Window* window) {
  auto& windows = Windows();
  const auto it = std::find(windows.begin(), windows.end(), window);
  if (it == windows.end()) return;
  windows.erase(it);
  ClearMessagesFor(window);
  DeleteContextsOf(window);
  if (window->sdl != nullptr) SDL_DestroyWindow(window->sdl);
  delete window;
}

void SetWindowStyle(Window* window, WindowStyle style) {
  if (!IsLiveWindow(window)) return;
  const bool changed = window->style != style;
  window->style = style;
  if (!ReachableWindow(window) || window->wmFullscreen) return;
  SDL_SetWindowBordered(window->sdl, style == WindowStyle::Overlapped ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowResizable(window->sdl, style == WindowStyle::Overlapped ? SDL_TRUE : SDL_FALSE);
  if (changed) AwaitFrame(window);
}

void SetWindowPos(Window* window, int x, int y, int width, int height) {
  if (!IsLiveWindow(window)) return;
  window->x = x;
  window->y = y;
  window->outerWidth = width;
  window->outerHeight = height;
  ApplyGeometry(window);
}

void SetWindowText(Window* window, const char* text) {
  if (!IsLiveWindow(window)) return;
  window->title = text != nullptr ? text : "";
  if (ReachableWindow(window)) SDL_SetWindowTitle(window->sdl, window->title.c_str());
}

const char* GetWindowText(Window* window) {
  return IsLiveWindow(window) ? window->title.c_str() : "";
}

void GetClientSize(Window* window, int* width, int* height) {
  int w = 0, h = 0;
  if (IsLiveWindow(window) && window->sdl != nullptr) SDL_GetWindowSize(window->sdl, &w, &h);
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}

void GetWindowPos(Window* window, int* x, int* y) {
  int px = 0, py = 0;
  if (IsLiveWindow(window) && window->sdl != nullptr) {
    SDL_GetWindowPosition(window->sdl, &px, &py);
    const Borders frame = FrameOf(window);
    const OutputArea primary = PrimaryOutput();
    px -= primary.x + frame.left;
    py -= primary.y + frame.top;
  }
  if (x != nullptr) *x = px;
  if (y != nullptr) *y = py;
}

WindowStyle GetWindowStyle(Window* window) {
  return IsLiveWindow(window) ? window->style : WindowStyle::Overlapped;
}

void SetForegroundWindow(Window* window) {
  if (!ReachableWindow(window)) return;
  SDL_RaiseWindow(window->sdl);
}

int ShowCursor(bool show) {
  cursorCount += show ? 1 : -1;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return cursorCount;
}

WindowId GetWindowId(Window* window) {
  return IsLiveWindow(window) && window->sdl != nullptr ? SDL_GetWindowID(window->sdl) : 0;
}

WindowId KeyboardFocusWindow() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
  SDL_Window* focused = SDL_GetKeyboardFocus();
  return focused != nullptr ? SDL_GetWindowID(focused) : 0;
}

bool IsWindowFullscreen(Window* window) { return IsLiveWindow(window) && window->fullscreen; }

}  // namespace platform
