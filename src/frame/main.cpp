/*
 * Runs the bare frame: a FrameApplication made with the dialog's settings.
 */
#include "frame/entry_point.h"
#include "frame/frame_application.h"

int main() {
  return RunEntryPoint([](const DisplaySettings& settings) -> GlWindow* { return new FrameApplication(settings); });
}
