// The page's window is its canvas: the client size is the canvas's size in
// CSS pixels (drawn 1:1, whatever the device's pixel ratio), the caption is
// the page's title, and fullscreen is the Fullscreen API's
// (display_modes/browser).

#include <emscripten.h>

#include <string>

#include "platform/window/browser/window_internal.h"
#include "platform/window/keyboard_focus.h"
#include "platform/window/message_queue.h"
#include "platform/window/posted_messages.h"
#include "platform/window/window_classes.h"

namespace platform {
namespace {

// The one live window. Every call below ignores any window that is not this one.
Window* page = nullptr;
// ShowCursor's display count. The cursor shows while the count is 0 or more, so two hides need two
// shows to undo them.
int cursorCount = 0;

// The drawing buffer and the CSS box get the same numbers, so one canvas pixel covers one CSS
// pixel.
EM_JS(void, SizeCanvasElement, (int width, int height), {
  const canvas = document.getElementById('canvas');
  canvas.width = width;
  canvas.height = height;
  canvas.style.width = width + 'px';
  canvas.style.height = height + 'px';
});

EM_JS(void, ShowCanvasElement, (int shown), {
  document.getElementById('canvas').hidden = !shown;
});

EM_JS(void, SetPageTitle, (const char* text), { document.title = UTF8ToString(text); });

EM_JS(void, FocusCanvasElement, (), { document.getElementById('canvas').focus(); });

EM_JS(int, CanvasHasFocus, (), { return document.activeElement === document.getElementById('canvas') ? 1 : 0; });

EM_JS(void, SetCanvasCursor, (int shown), {
  document.getElementById('canvas').style.cursor = shown ? 'auto' : 'none';
});

// Calls the procedure directly with Size, and only when the size differs from the last one
// reported, so a repeat does nothing.
void ReportClientSize(Window* window) {
  if (window->width == window->reportedWidth && window->height == window->reportedHeight) return;
  window->reportedWidth = window->width;
  window->reportedHeight = window->height;
  window->procedure(window, MessageId::Size, 0, MakeSizeParam(window->width, window->height));
}

}  // namespace

Window* PageWindow() { return page; }

Window* CreateWindow(const char* className, const char* title, int x, int y, int width, int height,
                     WindowStyle style) {
  const WindowProc procedure = FindWindowClass(className);
  // Fails for an unregistered class, or while a window already exists.
  if (procedure == nullptr || page != nullptr) return nullptr;
  page = new Window;
  page->procedure = procedure;
  page->title = title != nullptr ? title : "";
  page->style = style;
  page->x = x;
  page->y = y;
  // Negative sizes become 0.
  page->width = width > 0 ? width : 0;
  page->height = height > 0 ? height : 0;
  SizeCanvasElement(page->width, page->height);
  SetPageTitle(page->title.c_str());
  // As on the desktop: Create while the window is still hidden (the
  // procedure sets up OpenGL there), then the first Size, then it shows.
  page->procedure(page, MessageId::Create, 0, 0);
  // The Create handler may have discarded the window, which clears page. In that case creation
  // fails.
  if (page == nullptr) return nullptr;
  ReportClientSize(page);
  ShowCanvasElement(1);
  // The keys are read from the canvas, so it takes the keyboard at once.
  FocusCanvasElement();
  return page;
}

void DiscardWindow(Window* window) {
  if (window == nullptr || window != page) return;
  // Messages still queued for the window are cleared before it is deleted, so none reach a freed
  // window. Its WebGL contexts are deleted with it.
  ClearMessagesFor(window);
  DeleteContextsOf(window);
  ShowCanvasElement(0);
  delete page;
  page = nullptr;
}

void SetWindowStyle(Window* window, WindowStyle style) {
  if (window != nullptr && window == page) window->style = style;
}

// The position is only stored. The canvas itself is never moved.
void SetWindowPos(Window* window, int x, int y, int width, int height) {
  if (window == nullptr || window != page) return;
  window->x = x;
  window->y = y;
  window->width = width > 0 ? width : 0;
  window->height = height > 0 ? height : 0;
  SizeCanvasElement(window->width, window->height);
  // The Size message is posted rather than sent. The size is then marked as reported, so
  // ReportClientSize will not send it again.
  PostMessage(window, MessageId::Size, 0, MakeSizeParam(window->width, window->height));
  window->reportedWidth = window->width;
  window->reportedHeight = window->height;
}

void SetWindowText(Window* window, const char* text) {
  if (window == nullptr || window != page) return;
  window->title = text != nullptr ? text : "";
  SetPageTitle(window->title.c_str());
}

const char* GetWindowText(Window* window) {
  return window != nullptr && window == page ? window->title.c_str() : "";
}

void GetClientSize(Window* window, int* width, int* height) {
  const bool live = window != nullptr && window == page;
  if (width != nullptr) *width = live ? window->width : 0;
  if (height != nullptr) *height = live ? window->height : 0;
}

void GetWindowPos(Window* window, int* x, int* y) {
  const bool live = window != nullptr && window == page;
  if (x != nullptr) *x = live ? window->x : 0;
  if (y != nullptr) *y = live ? window->y : 0;
}

WindowStyle GetWindowStyle(Window* window) {
  return window != nullptr && window == page ? window->style : WindowStyle::Overlapped;
}

void SetForegroundWindow(Window* window) {
  if (window != nullptr && window == page) FocusCanvasElement();
}

// For example, starting from 0, ShowCursor(false) returns -1 and hides the cursor, and
// ShowCursor(true) returns 0 and shows it again.
int ShowCursor(bool show) {
  cursorCount += show ? 1 : -1;
  SetCanvasCursor(cursorCount >= 0);
  return cursorCount;
}

// 1 is the only id a window gets here; 0 means none.
WindowId GetWindowId(Window* window) { return window != nullptr && window == page ? 1 : 0; }

// The canvas counts as focused only while it is the document's active element.
WindowId KeyboardFocusWindow() { return page != nullptr && CanvasHasFocus() ? 1 : 0; }

bool IsWindowFullscreen(Window* window) {
  return window != nullptr && window == page && window->fullscreen;
}

}  // namespace platform
