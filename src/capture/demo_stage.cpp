#define GL_GLEXT_PROTOTYPES
#include "capture/demo_stage.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "demo/cube_demo.h"
#include "frame/display_settings.h"
#include "gl/renderer.h"
#include "platform/window/gl_context.h"
#include "platform/window/offscreen_gl.h"
#include "platform/window/window_visibility.h"

namespace capture {
namespace {

// The window the demo is made with only carries the OpenGL context: the
// picture is drawn into the target, at its size, with 8-bit channels and
// 24-bit depth. Small, since it is on the desktop for a moment.
constexpr std::int32_t kWindowWidth = 320;
constexpr std::int32_t kWindowHeight = 180;
constexpr std::int32_t kWindowBits = 24;

}  // namespace

DemoStage::DemoStage() : services_(platform::Current()) {
  platform::Install(&services_);
  platform::InstallMusicPlayer(&player_);
}

DemoStage::~DemoStage() {
  target_.reset();
  // The demo closes the player on its way out, so it goes while ours is in.
  delete demo_;
  platform::InstallMusicPlayer(nullptr);
  platform::Install(nullptr);
}

bool DemoStage::Open(int width, int height, std::string* error) {
  if (!platform::DrawWithoutDisplayIfNone()) {
    *error = "no display to draw with, and SDL has no offscreen driver";
    return false;
  }
  demo_ = new CubeDemo(DisplaySettings{kWindowWidth, kWindowHeight, kWindowBits, false});
  if (platform::GetCurrentGlContext() == nullptr) {
    *error = "no OpenGL context";
    return false;
  }
  demo_->Init();
  platform::HideWindow(demo_->windowHandle);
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
  demo_->Resize(width, height);
  return true;
}

bool DemoStage::MusicLoaded() const { return module() != nullptr; }

platform::ModuleHandle DemoStage::module() const {
  return demo_ != nullptr ? demo_->module : nullptr;
}

void DemoStage::Draw(int order, std::uint32_t tick, std::int32_t frameCount) {
  player_.HoldOrder(order);
  services_.tick = tick;
  // Render counts the frame first, as the program's paint handling does.
  demo_->frameCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(frameCount) - 1u);
  demo_->Render();
  // Done here, so that the time of a frame is counted as drawing, not as
  // reading it back.
  glFinish();
  player_.HoldOrder(std::nullopt);
}

void DemoStage::DrawUnseen(int order, std::uint32_t tick, std::int32_t frameCount) {
  // OpenGL ES 2.0 cannot discard: there the frame is drawn and overwritten.
  if (gl::CurrentRenderer() == gl::Renderer::Shaders) return Draw(order, tick, frameCount);
  glEnable(GL_RASTERIZER_DISCARD);
  Draw(order, tick, frameCount);
  glDisable(GL_RASTERIZER_DISCARD);
}

}  // namespace capture
