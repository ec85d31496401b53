#pragma once
// The smallest application: the window frame with its default scene.

#include "frame/display_settings.h"
#include "frame/entry_point.h"
#include "frame/gl_window.h"

class FrameApplication : public GlWindow {
 public:
  explicit FrameApplication(const DisplaySettings& settings)
      : GlWindow(settings.width, settings.height, kProgramTitle, settings.bitsPerPixel, settings.bitsPerPixel,
                 settings.fullscreen, true) {}
  void Shutdown() override {}
};
