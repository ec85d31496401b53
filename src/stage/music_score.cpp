/*
 * Runs the player frame by frame to record the order each frame falls in, pulling each frame's
 * samples to advance it.
 */
#include "stage/music_score.h"

namespace stage {
namespace {

constexpr int kChannels = 2;

}  // namespace

MusicScore ScoreFrames(platform::OfflineMusicPlayer& player, platform::ModuleHandle module,
                       const FrameClock& clock, std::int64_t firstFrame, std::int64_t frameLimit,
                       SoundSink* sound) {
  MusicScore score;
  const int rate = player.MixRate();
  std::vector<float> buffer;
  for (std::int64_t frame = 0; frame < frameLimit; ++frame) {
    const int order = player.GetOrder(module);
    // The loop stops at the last order, so the score may hold fewer than frameLimit frames.
    if (order == kLastOrder) break;
    score.orders.push_back(order);
    // The frame's sound, up to the first sample of the next frame.
    const auto samples = static_cast<int>(clock.SampleAt(frame + 1, rate) - clock.SampleAt(frame, rate));
    buffer.resize(static_cast<std::size_t>(samples) * kChannels);
    player.Pull(buffer.data(), samples);
    if (sound != nullptr && frame >= firstFrame) sound->Append(buffer.data(), samples);
  }
  return score;
}

}  // namespace stage
