/*
 * Drives the shared MusicModule mixer with no device. Init only records the rate, and PlaySong
 * rewinds a module held by modules_ and makes it the playing one. Each Pull mixes the next stretch
 * of that module, so GetOrder reflects exactly what has been pulled. StopSong saves the last mixed
 * order in stoppedOrder for later queries.
 */
#include "platform/sound/offline_music_player.h"

#include <algorithm>

namespace platform {

bool OfflineMusicPlayer::Init(int mixRate, int /*maxSoftwareChannels*/, unsigned /*flags*/) {
  // A second Init keeps the first rate, even when another one is passed.
  if (initialised_) return true;
  if (!MixRateSupported(mixRate)) return false;
  mixRate_ = mixRate;
  initialised_ = true;
  return true;
}

bool OfflineMusicPlayer::PlaySong(ModuleHandle module) {
  if (!initialised_ || !modules_.Holds(module) || !module->Restart()) return false;
  mixedFrames_ = 0;
  playing_ = module;
  return true;
}

int OfflineMusicPlayer::GetOrder(ModuleHandle module) {
  if (heldOrder_) return *heldOrder_;
  if (!modules_.Holds(module)) return -1;
  return module == playing_ ? module->mixedOrder() : module->stoppedOrder;
}

bool OfflineMusicPlayer::StopSong(ModuleHandle module) {
  if (!modules_.Holds(module)) return false;
  if (module == playing_) {
    module->stoppedOrder = module->mixedOrder();
    playing_ = nullptr;
  }
  return true;
}

bool OfflineMusicPlayer::FreeSong(ModuleHandle module) {
  // Stopping first also rejects handles that modules_ does not hold.
  if (!StopSong(module)) return false;
  modules_.Free(module);
  return true;
}

void OfflineMusicPlayer::Close() {
  playing_ = nullptr;
  modules_.Clear();
  initialised_ = false;
}

void OfflineMusicPlayer::Pull(float* interleavedStereo, int frames) {
  if (playing_ == nullptr) {
    std::fill(interleavedStereo, interleavedStereo + 2 * frames, 0.0f);
    return;
  }
  MixedOrderChanges changes;
  playing_->Mix(mixRate_, StereoBuffer::Interleaved(interleavedStereo), frames, mixedFrames_, &changes);
  // Counts the requested frames, not the frames of song, so the count keeps advancing through
  // silence after the end.
  mixedFrames_ += frames;
}

}  // namespace platform
