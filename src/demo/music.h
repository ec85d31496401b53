#pragma once
// The demo's calls to the music player. Thin on purpose: the player behind
// them is whichever one the platform has installed, so a test can watch or
// script it through the same interface.

#include "platform/sound/music_player.h"

namespace music {

using Module = platform::ModuleHandle;

bool InitPlayer(int mixRateHz, int softwareChannels, unsigned flags);
Module LoadSong(const char* fileName);
bool PlaySong(Module module);
// The order being heard now; -1 for an empty module.
int GetOrder(Module module);
bool StopSong(Module module);
bool FreeSong(Module module);
void ClosePlayer();

}  // namespace music
