#include "platform/sound/music_player.h"

#include "platform/sound/openmpt_music_player.h"

namespace platform {
namespace {
MusicPlayer* installed = nullptr;
}  // namespace

MusicPlayer& CurrentMusicPlayer() {
  if (installed != nullptr) return *installed;
  static OpenMptMusicPlayer real;
  return real;
}

void InstallMusicPlayer(MusicPlayer* player) { installed = player; }

}  // namespace platform
