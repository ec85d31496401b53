#pragma once
// The demo drawn frame by frame, the same in every face: the program's own
// CubeDemo, made and initialised as the program makes it, on a virtual
// clock and with the order whatever the caller says, so that any frame can
// be drawn at any time, exactly, and frame k of a run equals frame k of any
// other. The capture adds its offscreen target and its files
// (capture/demo_stage), the page presents on its canvas
// (browser/frame_page).
//
// One per process, like the demo itself.

#include <cstdint>
#include <string>

#include "frame/display_settings.h"
#include "platform/sound/offline_music_player.h"
#include "stage/frame_clock.h"
#include "stage/stage_services.h"

class CubeDemo;

namespace stage {

class FrameStage {
 public:
  // Installs the stage's services (answering messages through `answer`
  // when given) and its music player until destruction.
  explicit FrameStage(StageServices::MessageAnswer answer = nullptr);
  ~FrameStage();
  FrameStage(const FrameStage&) = delete;
  FrameStage& operator=(const FrameStage&) = delete;

  // Makes the demo on a window of these settings and initialises it, which
  // loads its textures, font and module from the working folder. False,
  // with the reason, when there is no OpenGL to draw with.
  bool MakeDemo(const DisplaySettings& window, std::string* error);

  // The demo being drawn (null before MakeDemo), for switching how it draws.
  CubeDemo* demo() { return demo_; }

  bool MusicLoaded() const;
  platform::ModuleHandle module() const;
  // The demo's music player: nothing plays by itself; a score pulls it.
  platform::OfflineMusicPlayer& player() { return player_; }

  // One frame of scene `order` at `tick` with frame count `frameCount`,
  // waited for.
  void Draw(int order, std::uint32_t tick, std::int32_t frameCount);
  // The same with nothing drawn to the picture: only the state the frame
  // leaves behind counts (the current colour some scenes inherit).
  void DrawUnseen(int order, std::uint32_t tick, std::int32_t frameCount);
  // The demo's next frame of scene `order` at `tick`, counted by the demo
  // as its loop counts it, and not waited for.
  void DrawNext(int order, std::uint32_t tick);

  // The demo's first `frames` frames at the clock's rate, unseen, each in
  // the order the music has reached at its time (up to the last order). The
  // music must not have been pulled yet; false when there is none.
  bool WarmUp(const FrameClock& clock, std::int64_t frames);

 private:
  StageServices services_;
  platform::OfflineMusicPlayer player_;
  CubeDemo* demo_ = nullptr;
};

}  // namespace stage
