#pragma once
// The OpenGL window an application derives from: one top-level window with
// a double-buffered RGBA context, its messages routed to the virtual
// operations below, the frame rate in the caption. Exactly one per process.

#include <cstdint>

#include "platform/window/gl_context.h"
#include "platform/window/window.h"

// Stands in for the module instance handle, which Linux does not have.
using ModuleInstance = const void*;

class GlWindow {
 public:
  GlWindow(std::int32_t width, std::int32_t height, const char* title, std::int32_t colourBits,
           std::int32_t depthBits, bool fullscreen, bool widescreen);
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // In slot order: destructor, Resize, Shutdown, Render, Idle, KeyDown, Init,
  // SetFullscreen.
  virtual ~GlWindow();
  virtual void Resize(std::int32_t width, std::int32_t height);
  virtual void Shutdown() = 0;
  virtual void Render();
  virtual void Idle();
  virtual bool KeyDown(std::uint32_t key);
  virtual void Init();
  virtual void SetFullscreen(bool on);

  std::uint32_t fpsLastTick;      // ms of GetTickCount at the last caption update
  std::int32_t fpsFrameCount;     // paints since then
  std::int32_t width;             // requested outer or display-mode size
  std::int32_t height;
  std::int32_t bitsPerPixel;      // requested colour depth
  bool widescreen;                // 16:9 box (true) or fill policy
  bool fullscreenActive;          // the display mode is changed for this window
  platform::Window* windowHandle;
  ModuleInstance moduleInstance;
  float fieldOfView;              // vertical, degrees
  platform::PixelFormatDescriptor* pixelFormat;
  const char* title;              // not copied: must outlive the object
};

extern GlWindow* currentWindow;

// The procedure of the window class; messages reach the object through
// currentWindow.
std::int64_t GlWindowProc(platform::Window* window, platform::MessageId message, std::uint64_t wParam,
                          std::int64_t lParam);

// The caption Idle wrote last.
const char* CaptionText();
