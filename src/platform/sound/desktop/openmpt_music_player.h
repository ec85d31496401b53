#pragma once
// The real music player: the shared module mixer (music_module) runs on SDL's
// audio thread (44.1 kHz stereo float); the window thread only asks for the
// audible order. Without an audio device (no sound card, or SDL's dummy
// driver chosen) the mixing runs silently on a thread of ours paced by the
// clock, so the music advances at real time even on a busy machine and the
// demo reaches its end on time.
//
// Opening the output can take a while (on a machine without a sound card,
// SDL's ALSA driver first fails and then takes ~100 ms to wind down), so it
// runs on a thread of its own: Init returns at once, and a song started
// before the output is open begins to sound, from its start, when it is.

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sound/audible_order.h"
#include "platform/sound/loaded_modules.h"
#include "platform/sound/music_player.h"

namespace platform {

class OpenMptMusicPlayer : public MusicPlayer {
 public:
  // Init flag: no device and no thread; the caller pulls the sound through
  // MixForOutput (benchmarks, offline rendering).
  static constexpr unsigned kPullOutput = 1u << 16;
  // Init flag: skip SDL and mix on our own clock-paced thread, the silent
  // output used whenever SDL offers no sound device.
  static constexpr unsigned kTimerOutput = 1u << 17;

  OpenMptMusicPlayer();
  ~OpenMptMusicPlayer() override;
  OpenMptMusicPlayer(const OpenMptMusicPlayer&) = delete;
  OpenMptMusicPlayer& operator=(const OpenMptMusicPlayer&) = delete;

  bool Init(int mixRate, int maxSoftwareChannels, unsigned flags) override;
  ModuleHandle LoadSong(const char* name) override;
  bool PlaySong(ModuleHandle module) override;
  int GetOrder(ModuleHandle module) override;
  bool StopSong(ModuleHandle module) override;
  bool FreeSong(ModuleHandle module) override;
  void Close() override;

  // Mixes the next `frames` stereo frames of the playing module (silence
  // when none plays) and tells the order timeline that they were delivered
  // at nowNs. The output's callback; callable directly in pull mode.
  void MixForOutput(float* interleavedStereo, int frames, std::int64_t nowNs);

  // The order at the newest mixed frame, without the output correction.
  int MixedOrder(ModuleHandle module);

  // How the output was opened, for tests and benchmarks; each waits until
  // the output is open.
  enum class Output { None, Device, Timer, Pull };
  Output output();
  int mixRate();
  int bufferFrames();
  // When the output became ready, in nanoseconds of std::chrono::steady_clock.
  std::int64_t outputReadyNs();
  // The SDL audio driver that opened the device ("" for the other outputs),
  // and the lag the answered order assumes, in frames (the offset setting
  // included).
  std::string driver();
  std::int64_t lagFrames();

 private:
  void OpenOutput(int mixRate);
  void WaitForOutput();
  bool OpenSdlOutput(int mixRate);
  std::int64_t DeviceLagFrames(const SDL_AudioSpec& have);
  void SetOutput(Output output, int mixRate, int bufferFrames, std::int64_t lagFrames);
  bool OpenTimerOutput(int mixRate);
  void StartTimerThread();
  static void SdlCallback(void* self, Uint8* stream, int bytes);

  // Set by the opening thread; the figures under mixMutex_.
  std::atomic<Output> output_{Output::None};
  int mixRate_ = 44100;
  int bufferFrames_ = 0;
  std::int64_t lagFrames_ = 0;
  std::int64_t readyNs_ = 0;
  std::string driver_;
  // ROZEVA_AUDIO_OFFSET_MS, read when the output starts opening.
  std::int64_t offsetMs_ = 0;
  std::thread opener_;
  SDL_AudioDeviceID device_ = 0;
  bool sdlAudioStarted_ = false;  // through SDL_InitSubSystem
  std::thread timer_;
  std::atomic<bool> timerRunning_{false};

  // Owned by the window thread; the mixer reaches a module only through
  // playing_, which is changed and read under mixMutex_.
  LoadedModules modules_;
  std::mutex mixMutex_;
  MusicModule* playing_ = nullptr;
  std::int64_t mixedFrames_ = 0;
  AudibleOrderTimeline timeline_;
};

}  // namespace platform
