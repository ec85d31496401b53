#pragma once
// The demo as a capture draws it: the program's own CubeDemo, made and
// initialised as the program makes it, on a window taken off the desktop,
// drawing into an offscreen target of the capture's size. The clock is
// virtual and the order is whatever the caller says, so any frame can be
// drawn at any time, exactly.
//
// One per process, like the demo itself.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/capture_services.h"
#include "capture/frame_target.h"
#include "platform/sound/offline_music_player.h"

class CubeDemo;

namespace capture {

class DemoStage {
 public:
  // Installs the capture's services and music player until destruction.
  DemoStage();
  ~DemoStage();
  DemoStage(const DemoStage&) = delete;
  DemoStage& operator=(const DemoStage&) = delete;

  // Makes the demo and loads its textures, font and module from the working
  // directory, then a target of width x height. False, with the reason,
  // when there is no OpenGL to draw with.
  bool Open(int width, int height, std::string* error);
  // A new target of another size (benchmarks measure several).
  bool SetSize(int width, int height, std::string* error);

  // The demo being drawn (null before Open), for switching how it draws.
  CubeDemo* demo() { return demo_; }

  bool MusicLoaded() const;
  platform::ModuleHandle module() const;
  platform::OfflineMusicPlayer& player() { return player_; }

  // One frame of scene `order` at `tick` with frame count `frameCount`.
  void Draw(int order, std::uint32_t tick, std::int32_t frameCount);
  // The same with nothing drawn to the picture: only the state the frame
  // leaves behind counts (the current colour some scenes inherit).
  void DrawUnseen(int order, std::uint32_t tick, std::int32_t frameCount);
  // Waits for the frame and copies it out, bottom row first.
  void ReadBack(std::vector<std::uint8_t>* rgb) const { target_->ReadBack(rgb); }

 private:
  CaptureServices services_;
  platform::OfflineMusicPlayer player_;
  CubeDemo* demo_ = nullptr;
  std::unique_ptr<FrameTarget> target_;
};

}  // namespace capture
