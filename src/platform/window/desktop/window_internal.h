#pragma once
// Inside a desktop window: the fields both faces keep, its SDL window and
// what X tells about it. For the platform layer's own files only.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/window/window.h"
#include "platform/window/window_fields.h"

namespace platform {

class Window : public WindowFields {
 public:
  SDL_Window* sdl = nullptr;
  int outerWidth = 0;
  int outerHeight = 0;
  bool formatFixed = false;
  int colorBits = 0;       // what the chosen format has
  int depthBits = 0;
  // Fullscreen through the window manager
  // (display_modes/desktop/wm_fullscreen.h): SDL places the window,
  // SetWindowPos and SetWindowStyle only remember.
  bool wmFullscreen = false;
  // Destroyed by another X client (window_loss.h); its close is posted once.
  bool lost = false;
  bool lossReported = false;
  // The desktop asked for a repaint (exposure). Like an invalid region, it
  // yields a Paint only when nothing else is waiting, Quit included.
  bool needsPaint = false;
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
