/*
 * Forwards each music call to the player that platform::CurrentMusicPlayer returns, looked up
 * afresh on every call rather than kept here; results pass through unchanged.
 */
#include "demo/music.h"

namespace music {

bool InitPlayer(int mixRateHz, int softwareChannels, unsigned flags) {
  return platform::CurrentMusicPlayer().Init(mixRateHz, softwareChannels, flags);
}

Module LoadSong(const char* fileName) { return platform::CurrentMusicPlayer().LoadSong(fileName); }

bool PlaySong(Module module) { return platform::CurrentMusicPlayer().PlaySong(module); }

int GetOrder(Module module) { return platform::CurrentMusicPlayer().GetOrder(module); }

bool StopSong(Module module) { return platform::CurrentMusicPlayer().StopSong(module); }

bool FreeSong(Module module) { return platform::CurrentMusicPlayer().FreeSong(module); }

void ClosePlayer() { platform::CurrentMusicPlayer().Close(); }

}  // namespace music
