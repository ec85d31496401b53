#pragma once
// Top-level windows. A window belongs to a class registered under a name;
// the class names the procedure that receives the window's messages.
// Creating a window sends it Create (while still hidden) and then its first
// Size, before CreateWindow returns. Sizes given to CreateWindow and
// SetWindowPos are outer sizes, frame included; Size messages and
// GetClientSize report the client area.

#include <cstdint>

#include "platform/window/message_queue.h"
#include "platform/window/services.h"

namespace platform {

class Window;  // opaque: only the platform layer looks inside

using WindowProc = std::int64_t (*)(Window* window, MessageId id, std::uint64_t wParam,
                                    std::int64_t lParam);

// False when a class of that name already exists (or the name is empty).
bool RegisterWindowClass(const char* className, WindowProc procedure);
void UnregisterWindowClass(const char* className);

enum class WindowStyle { Overlapped, Popup };  // bordered with a caption, or borderless

constexpr int kDefaultPosition = -32768;  // let the desktop place the window

// Creates a visible window of the class, or returns null (unknown class, no
// display, or the desktop refuses the window).
Window* CreateWindow(const char* className, const char* title, int x, int y, int width, int height,
                     WindowStyle style);

// Removes the window without sending it anything and drops its queued
// messages. The program never does this (its window lives as long as the
// process); tests and tools that make several windows do.
void DiscardWindow(Window* window);

void SetWindowStyle(Window* window, WindowStyle style);
// Moves the window's outer top-left corner to x, y and gives it an outer
// size of width x height. The new client size arrives as a Size message.
void SetWindowPos(Window* window, int x, int y, int width, int height);
void SetWindowText(Window* window, const char* text);
const char* GetWindowText(Window* window);
void GetClientSize(Window* window, int* width, int* height);
void GetWindowPos(Window* window, int* x, int* y);
WindowStyle GetWindowStyle(Window* window);
// Raises the window and gives it the keyboard focus.
void SetForegroundWindow(Window* window);
// Counter semantics: the cursor shows while the count is 0 or more.
// Returns the new count.
int ShowCursor(bool show);
WindowId GetWindowId(Window* window);
// True while the window covers the display in a changed display mode.
bool IsWindowFullscreen(Window* window);

}  // namespace platform
