/*
 * Renders music with no device and no clock. An OpenMptMusicPlayer is initialised in pull mode,
 * and the caller gets each block through Pull, so the song advances only as fast as it is pulled.
 * Order queries answer the order at the newest mixed frame, with no output lag applied.
 */
#include "platform/sound/desktop/offline_music_player.h"

#include "platform/sound/desktop/openmpt_music_player.h"

namespace platform {

OfflineMusicPlayer::OfflineMusicPlayer() : mixer_(std::make_unique<OpenMptMusicPlayer>()) {}
OfflineMusicPlayer::~OfflineMusicPlayer() = default;

bool OfflineMusicPlayer::Init(int mixRate, int maxSoftwareChannels, unsigned flags) {
  return mixer_->Init(mixRate, maxSoftwareChannels, flags | OpenMptMusicPlayer::kPullOutput);
}

ModuleHandle OfflineMusicPlayer::LoadSong(const char* name) { return mixer_->LoadSong(name); }
bool OfflineMusicPlayer::PlaySong(ModuleHandle module) { return mixer_->PlaySong(module); }

int OfflineMusicPlayer::GetOrder(ModuleHandle module) {
  // A held order, when set, is answered in place of the mixed one.
  if (heldOrder_) return *heldOrder_;
  return mixer_->MixedOrder(module);
}

bool OfflineMusicPlayer::StopSong(ModuleHandle module) { return mixer_->StopSong(module); }
bool OfflineMusicPlayer::FreeSong(ModuleHandle module) { return mixer_->FreeSong(module); }
void OfflineMusicPlayer::Close() { mixer_->Close(); }

// No clock is involved: the time of delivery means nothing offline.
void OfflineMusicPlayer::Pull(float* interleavedStereo, int frames) {
  mixer_->MixForOutput(interleavedStereo, frames, 0);
}

int OfflineMusicPlayer::MixRate() const { return mixer_->mixRate(); }

}  // namespace platform
