#include "stage/frame_stage.h"

#include "demo/cube_demo.h"
#include "gl/gl_calls.h"
#include "gl/renderer.h"
#include "platform/window/gl_context.h"
#include "stage/music_score.h"

#ifndef GL_RASTERIZER_DISCARD
#define GL_RASTERIZER_DISCARD 0x8C89  // OpenGL 3.0
#endif

namespace stage {

FrameStage::FrameStage(StageServices::MessageAnswer answer) : services_(platform::Current(), answer) {
  platform::Install(&services_);
  platform::InstallMusicPlayer(&player_);
}

FrameStage::~FrameStage() {
  // The demo closes the player on its way out, so it goes while ours is in.
  delete demo_;
  platform::InstallMusicPlayer(nullptr);
  platform::Install(nullptr);
}

bool FrameStage::MakeDemo(const DisplaySettings& window, std::string* error) {
  demo_ = new CubeDemo(window);
  if (platform::GetCurrentGlContext() == nullptr) {
    *error = "no OpenGL context";
    return false;
  }
  demo_->Init();
  return true;
}

bool FrameStage::MusicLoaded() const { return module() != nullptr; }

platform::ModuleHandle FrameStage::module() const { return demo_ != nullptr ? demo_->module : nullptr; }

void FrameStage::Draw(int order, std::uint32_t tick, std::int32_t frameCount) {
  // Render counts the frame first, as the program's paint handling does.
  demo_->frameCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(frameCount) - 1u);
  DrawNext(order, tick);
  // Done here, so that the time of a frame is counted as drawing, not as
  // reading it back.
  glFinish();
}

void FrameStage::DrawUnseen(int order, std::uint32_t tick, std::int32_t frameCount) {
  // OpenGL ES 2.0 cannot discard: there the frame is drawn and overwritten.
  if (gl::CurrentRenderer() == gl::Renderer::Shaders) return Draw(order, tick, frameCount);
  glEnable(GL_RASTERIZER_DISCARD);
  Draw(order, tick, frameCount);
  glDisable(GL_RASTERIZER_DISCARD);
}

void FrameStage::DrawNext(int order, std::uint32_t tick) {
  player_.HoldOrder(order);
  services_.tick = tick;
  demo_->Render();
  player_.HoldOrder(std::nullopt);
}

bool FrameStage::WarmUp(const FrameClock& clock, std::int64_t frames) {
  if (!MusicLoaded()) return false;
  const MusicScore score = ScoreFrames(player_, module(), clock, 0, frames, nullptr);
  for (std::int64_t k = 0; k < score.EndFrame(); ++k)
    DrawUnseen(score.orders[k], clock.TickAt(k), static_cast<std::int32_t>(k + 1));
  return true;
}

}  // namespace stage
