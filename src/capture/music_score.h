#pragma once
// The music pass of a capture, before any picture: the module is mixed from
// its start, and at every frame's time the order heard there is noted. The
// capture ends at the first frame whose order is the last one (the demo
// ends there too) or at the frame limit, whichever comes first. The sound
// from the first captured frame to the end goes to a WAV file.

#include <cstdint>
#include <vector>

#include "capture/frame_clock.h"
#include "capture/wav_writer.h"
#include "platform/sound/offline_music_player.h"

namespace capture {

constexpr int kLastOrder = 15;  // the demo quits on its first frame of this order

struct MusicScore {
  std::vector<int> orders;  // one per frame, from frame 0 to the end
  std::int64_t EndFrame() const { return static_cast<std::int64_t>(orders.size()); }
};

// The module must be playing from its start. `sound` may be null.
MusicScore ScoreFrames(platform::OfflineMusicPlayer& player, platform::ModuleHandle module,
                       const FrameClock& clock, std::int64_t firstFrame, std::int64_t frameLimit,
                       WavWriter* sound);

}  // namespace capture
