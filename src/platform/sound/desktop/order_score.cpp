/*
 * Lists the order a module is at when each video frame starts, by mixing offline exactly the
 * samples between consecutive frame starts. The list stops before the first frame at lastOrder or
 * after `frames` entries. It is empty when fps is not positive or the song cannot start.
 */
#include "platform/sound/order_score.h"

#include "platform/sound/desktop/offline_music_player.h"

namespace platform {

std::vector<int> ScoreModuleOrders(const char* file, int mixRate, int fps, std::int64_t frames,
                                   int lastOrder) {
  std::vector<int> orders;
  OfflineMusicPlayer player;
  if (fps <= 0 || !player.Init(mixRate, 0, 0)) return orders;
  const ModuleHandle module = player.LoadSong(file);
  if (module == nullptr || !player.PlaySong(module)) return orders;
  std::vector<float> buffer;
  for (std::int64_t frame = 0; frame < frames; ++frame) {
    const int order = player.GetOrder(module);
    if (order == lastOrder) break;
    orders.push_back(order);
    // Taking differences of frame starts keeps per-frame rounding from accumulating over the song.
    const std::int64_t samples = ScoreFrameStart(frame + 1, mixRate, fps) - ScoreFrameStart(frame, mixRate, fps);
    buffer.resize(static_cast<std::size_t>(samples) * 2);
    player.Pull(buffer.data(), static_cast<int>(samples));
  }
  player.Close();
  return orders;
}

}  // namespace platform
