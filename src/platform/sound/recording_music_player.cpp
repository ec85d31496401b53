/*
 * Each override appends a fixed entry to `calls`, forwards to the wrapped player and returns its
 * answer. GetOrder also logs the handle and may answer scriptedOrder instead. Close runs onClose
 * before the wrapped player closes.
 */
#include "platform/sound/recording_music_player.h"

namespace platform {

bool RecordingMusicPlayer::Init(int mixRate, int channels, unsigned flags) {
  calls.push_back("Init " + std::to_string(mixRate) + " " + std::to_string(channels) + " " +
                  std::to_string(flags));
  return real_.Init(mixRate, channels, flags);
}

ModuleHandle RecordingMusicPlayer::LoadSong(const char* fileName) {
  // fileName is appended to a std::string, so it must not be null.
  calls.push_back(std::string("LoadSong ") + fileName);
  return real_.LoadSong(fileName);
}

bool RecordingMusicPlayer::PlaySong(ModuleHandle module) {
  calls.push_back("PlaySong");
  return real_.PlaySong(module);
}

int RecordingMusicPlayer::GetOrder(ModuleHandle module) {
  calls.push_back("GetOrder");
  // The handle is logged even when scriptedOrder answers, and in that case the real player is not
  // asked.
  orderQueries.push_back(module);
  if (scriptedOrder) return *scriptedOrder;
  return real_.GetOrder(module);
}

bool RecordingMusicPlayer::StopSong(ModuleHandle module) {
  calls.push_back("StopSong");
  return real_.StopSong(module);
}

bool RecordingMusicPlayer::FreeSong(ModuleHandle module) {
  calls.push_back("FreeSong");
  return real_.FreeSong(module);
}

void RecordingMusicPlayer::Close() {
  calls.push_back("Close");
  if (onClose) onClose();
  real_.Close();
}

}  // namespace platform
