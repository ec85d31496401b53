#pragma once
// Inside a platform window; for the platform layer's own files only.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace platform {

class Window {
 public:
  SDL_Window* sdl = nullptr;
  WindowProc procedure = nullptr;
  std::string title;
  WindowStyle style = WindowStyle::Overlapped;
  int x = kDefaultPosition;
  int y = kDefaultPosition;
  int outerWidth = 0;
  int outerHeight = 0;
  // Client size last reported through a Size message, so that the same size
  // is not reported twice.
  int reportedWidth = -1;
  int reportedHeight = -1;
  int pixelFormat = 0;     // chosen format number, 0 for none
  bool formatFixed = false;
  int colorBits = 0;       // what the chosen format has
  int depthBits = 0;
  bool fullscreen = false;
  // Fullscreen through the window manager (wm_fullscreen.h): SDL places
  // the window, SetWindowPos and SetWindowStyle only remember.
  bool wmFullscreen = false;
  // Destroyed by another X client (window_loss.h); its close is posted once.
  bool lost = false;
  bool lossReported = false;
  // The desktop asked for a repaint (exposure). Like an invalid region, it
  // yields a Paint only when nothing else is waiting, Quit included.
  bool needsPaint = false;
  std::uint64_t presented = 0;
};

// Every live window, oldest first.
const std::vector<Window*>& AllWindows();
bool IsLiveWindow(const Window* window);
// Live, with an X window that is still there as far as is known. A lost
// one (window_loss.h) takes no request but its destruction: SDL's requests
// about it wait for answers that never come (a map state polled for ever)
// or go on with the unfilled ones (a size, a position), and Mesa sizes its
// buffers from a failed geometry request.
bool ReachableWindow(const Window* window);
Window* FindWindowBySdlId(std::uint32_t id);

// Starts SDL's video subsystem once; false when there is no display.
bool EnsureVideo();

// Creates the window's SDL window (still hidden) with the given extra flags.
bool MaterialiseWindow(Window* window, std::uint32_t extraFlags);

// Deletes the OpenGL contexts made for the window.
void DeleteContextsOf(const Window* window);


// Sends a Size message straight to the procedure if the client size differs
// from the last one reported.
void ReportClientSize(Window* window, int width, int height);

}  // namespace platform
