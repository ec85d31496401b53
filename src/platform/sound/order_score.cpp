/*
 * Replays a module from its start in chunks of one picture frame each and records the mixed order
 * before each chunk.
 */
#include "platform/sound/order_score.h"

#include "platform/sound/music_module.h"

namespace platform {

std::vector<int> ScoreModuleOrders(const char* file, int mixRate, int fps, std::int64_t frames,
                                   int lastOrder) {
  std::vector<int> orders;
  std::unique_ptr<MusicModule> module = fps > 0 ? MusicModule::Open(file) : nullptr;
  if (module == nullptr) return orders;
  std::vector<float> buffer;
  for (std::int64_t frame = 0; frame < frames; ++frame) {
    // The check comes before the push, so lastOrder itself is never recorded.
    if (module->mixedOrder() == lastOrder) break;
    orders.push_back(module->mixedOrder());
    // At 44100 Hz and 60 fps, frame 0 spans (88200 + 60) / 120 = 735 samples.
    const std::int64_t samples = ScoreFrameStart(frame + 1, mixRate, fps) - ScoreFrameStart(frame, mixRate, fps);
    buffer.resize(static_cast<std::size_t>(samples) * 2);
    MixedOrderChanges changes;
    module->Mix(mixRate, StereoBuffer::Interleaved(buffer.data()), static_cast<int>(samples), 0, &changes);
  }
  return orders;
}

}  // namespace platform
