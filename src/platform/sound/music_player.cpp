/*
 * Keeps a pointer to the installed player, which it does not own; while that pointer is null,
 * calls go to the face's own player.
 */
#include "platform/sound/music_player.h"

namespace platform {
namespace {
MusicPlayer* installed = nullptr;
}  // namespace

MusicPlayer& CurrentMusicPlayer() {
  if (installed != nullptr) return *installed;
  return FaceMusicPlayer();
}

void InstallMusicPlayer(MusicPlayer* player) { installed = player; }

}  // namespace platform
