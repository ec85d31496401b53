#pragma once
// The music player the demo calls: load a module, play it in the background,
// ask which order is being heard now. The real player (libopenmpt mixing on
// SDL's audio thread) is installed by default; tests install a scripted one
// through the same interface.
//
// Every call comes from the window thread and accepts the empty handle
// (nullptr): a module that could not be loaded simply plays nothing and its
// order is -1.

namespace platform {

class MusicModule;
// A loaded module; nullptr is the empty handle.
using ModuleHandle = MusicModule*;

class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;

  // Opens the sound output. Falls back to a silent output that still runs at
  // real time when there is no audio device. maxSoftwareChannels and flags
  // are accepted for the caller's sake; the mixer needs neither.
  virtual bool Init(int mixRate, int maxSoftwareChannels, unsigned flags) = 0;

  // Loads a module file; the empty handle when it cannot be read or parsed.
  virtual ModuleHandle LoadSong(const char* name) = 0;

  // Starts the module from its beginning; it then plays on by itself.
  virtual bool PlaySong(ModuleHandle module) = 0;

  // The order index that is audible now (corrected for the output's
  // buffering); -1 for the empty handle.
  virtual int GetOrder(ModuleHandle module) = 0;

  virtual bool StopSong(ModuleHandle module) = 0;

  // Releases the module; the handle is invalid afterwards.
  virtual bool FreeSong(ModuleHandle module) = 0;

  // Ends playback and releases the output and every module still loaded.
  // Harmless when repeated or without Init.
  virtual void Close() = 0;
};

// The installed player: the real one unless a test installed another.
MusicPlayer& CurrentMusicPlayer();

// The face's own player, the desktop's or the browser's: what
// CurrentMusicPlayer() gives while no test has installed another.
MusicPlayer& FaceMusicPlayer();
// Installs another player; nullptr puts the real one back. The caller keeps
// ownership and must keep it alive while installed.
void InstallMusicPlayer(MusicPlayer* player);

}  // namespace platform
