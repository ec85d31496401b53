#pragma once
// The music player for offline rendering, in either face: the shared
// module mixer with no output and no clock. The caller pulls the sound a
// stretch at a time, and the order answered is the one at the end of what
// was pulled, so a picture drawn then agrees with the sound by construction.

#include <cstdint>
#include <optional>

#include "platform/sound/loaded_modules.h"
#include "platform/sound/music_player.h"

namespace platform {

class OfflineMusicPlayer : public MusicPlayer {
 public:
  OfflineMusicPlayer() = default;
  ~OfflineMusicPlayer() override { Close(); }
  OfflineMusicPlayer(const OfflineMusicPlayer&) = delete;
  OfflineMusicPlayer& operator=(const OfflineMusicPlayer&) = delete;

  // Never opens a device, whatever the flags say.
  bool Init(int mixRate, int maxSoftwareChannels, unsigned flags) override;
  ModuleHandle LoadSong(const char* name) override { return modules_.Load(name); }
  bool PlaySong(ModuleHandle module) override;
  // The order at the end of the sound pulled so far, or the held order.
  int GetOrder(ModuleHandle module) override;
  bool StopSong(ModuleHandle module) override;
  bool FreeSong(ModuleHandle module) override;
  void Close() override;

  // Mixes the next `frames` stereo frames of the playing module into
  // interleaved floats; silence after its end or when none plays.
  void Pull(float* interleavedStereo, int frames);
  int MixRate() const { return mixRate_; }

  // While set, GetOrder answers this order for any handle: single frames
  // drawn for inspection pick their scene themselves.
  void HoldOrder(std::optional<int> order) { heldOrder_ = order; }

 private:
  bool initialised_ = false;
  int mixRate_ = 44100;
  LoadedModules modules_;
  MusicModule* playing_ = nullptr;
  std::int64_t mixedFrames_ = 0;
  std::optional<int> heldOrder_;
};

}  // namespace platform
