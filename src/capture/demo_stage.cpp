#include "capture/demo_stage.h"

#include "capture/message_line.h"
#include "demo/cube_demo.h"
#include "platform/window/desktop/offscreen_gl.h"
#include "platform/window/desktop/window_visibility.h"

namespace capture {
namespace {

// The window the demo is made with only carries the OpenGL context: the
// picture is drawn into the target, at its size, with 8-bit channels and
// 24-bit depth. Small, since it is on the desktop for a moment.
constexpr std::int32_t kWindowWidth = 320;
constexpr std::int32_t kWindowHeight = 180;
constexpr std::int32_t kWindowBits = 24;

}  // namespace

DemoStage::DemoStage() : FrameStage(&AnswerOnStandardError) {}

// The target goes before the stage deletes the demo and its context.
DemoStage::~DemoStage() { target_.reset(); }

bool DemoStage::Open(int width, int height, std::string* error) {
  if (!platform::DrawWithoutDisplayIfNone()) {
    *error = "no display to draw with, and SDL has no offscreen driver";
    return false;
  }
  if (!MakeDemo(DisplaySettings{kWindowWidth, kWindowHeight, kWindowBits, false}, error)) return false;
  platform::HideWindow(demo()->windowHandle);
  return SetSize(width, height, error);
}

bool DemoStage::SetSize(int width, int height, std::string* error) {
  target_.reset();
  target_ = std::make_unique<FrameTarget>(width, height);
  if (!target_->Complete()) {
    *error = "cannot make an offscreen picture of " + std::to_string(width) + "x" +
             std::to_string(height);
    return false;
  }
  // The window's own viewport and projection for a client area of this
  // size: the 16:9 box, centred.
  demo()->Resize(width, height);
  return true;
}

}  // namespace capture
