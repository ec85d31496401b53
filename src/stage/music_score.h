#pragma once
// The music pass of a stage, before any picture: the module is mixed from
// its start, and at every frame's time the order heard there is noted. The
// score ends at the first frame whose order is the last one (the demo ends
// there too) or at the frame limit, whichever comes first. The sound from a
// given frame on may go to a sink (the capture's WAV file).

#include <cstdint>
#include <vector>

#include "platform/sound/offline_music_player.h"
#include "stage/frame_clock.h"

namespace stage {

constexpr int kLastOrder = 15;  // the demo quits on its first frame of this order

struct MusicScore {
  std::vector<int> orders;  // one per frame, from frame 0 to the end
  std::int64_t EndFrame() const { return static_cast<std::int64_t>(orders.size()); }
};

// Where the score's sound goes.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // Interleaved left/right samples.
  virtual void Append(const float* interleavedStereo, int frames) = 0;
};

// The module must be playing from its start. `sound` may be null; it gets
// the sound of the frames from firstFrame on.
MusicScore ScoreFrames(platform::OfflineMusicPlayer& player, platform::ModuleHandle module,
                       const FrameClock& clock, std::int64_t firstFrame, std::int64_t frameLimit,
                       SoundSink* sound);

}  // namespace stage
