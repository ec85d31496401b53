#pragma once
// A music player for tests and benchmarks: it passes every call on to a
// real player and writes each one into a log, so a test can check which
// calls the demo made and in which order. The order position, which the
// real player only reaches after playing for minutes, can be scripted.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound/music_player.h"

namespace platform {

class RecordingMusicPlayer : public MusicPlayer {
 public:
  explicit RecordingMusicPlayer(MusicPlayer& real) : real_(real) {}

  bool Init(int mixRate, int channels, unsigned flags) override;
  ModuleHandle LoadSong(const char* fileName) override;
  bool PlaySong(ModuleHandle module) override;
  int GetOrder(ModuleHandle module) override;
  bool StopSong(ModuleHandle module) override;
  bool FreeSong(ModuleHandle module) override;
  void Close() override;

  // One entry per call: "Init 44100 8 0", "LoadSong ru-rudad.it",
  // "PlaySong", "GetOrder", ..., "Close".
  std::vector<std::string> calls;
  // Handles passed to GetOrder, in turn.
  std::vector<ModuleHandle> orderQueries;
  // When set, GetOrder answers this instead of asking the real player.
  std::optional<int> scriptedOrder;
  // Runs inside Close, before the real player closes.
  std::function<void()> onClose;

 private:
  MusicPlayer& real_;
};

// Installs a player for the lifetime of the scope, then the real one again.
class ScopedMusicPlayer {
 public:
  explicit ScopedMusicPlayer(MusicPlayer& player) { InstallMusicPlayer(&player); }
  ~ScopedMusicPlayer() { InstallMusicPlayer(nullptr); }
  ScopedMusicPlayer(const ScopedMusicPlayer&) = delete;
  ScopedMusicPlayer& operator=(const ScopedMusicPlayer&) = delete;
};

}  // namespace platform
