#pragma once
// The browser's music player: the shared module mixer (music_module, on
// libopenmpt compiled into the same wasm) mixes the module block by block as
// Web Audio's ScriptProcessorNode asks for it (web_audio_output), and the
// order heard now is answered from each block's playback time.
//
// Implemented: everything the MusicPlayer interface asks; the AudioContext
// is created and resumed by PlaySong (the page starts the song after a
// click, so the browser lets it sound). Without Web Audio, or when the
// context does not start, the music runs silently on the page's clock:
// GetOrder mixes up to the present, so the scenes still follow it.
// Left out: maxSoftwareChannels and flags (the mixer needs neither); one
// module plays at a time, as on the desktop.
//
// Everything runs on the page's main thread (the build has no threads), so
// nothing here is locked beyond what the shared timeline does itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sound/audible_order.h"
#include "platform/sound/loaded_modules.h"
#include "platform/sound/music_module.h"
#include "platform/sound/music_player.h"

namespace platform {

class WebAudioMusicPlayer : public MusicPlayer {
 public:
  WebAudioMusicPlayer();
  ~WebAudioMusicPlayer() override;
  WebAudioMusicPlayer(const WebAudioMusicPlayer&) = delete;
  WebAudioMusicPlayer& operator=(const WebAudioMusicPlayer&) = delete;

  bool Init(int mixRate, int maxSoftwareChannels, unsigned flags) override;
  ModuleHandle LoadSong(const char* name) override;
  bool PlaySong(ModuleHandle module) override;
  int GetOrder(ModuleHandle module) override;
  bool StopSong(ModuleHandle module) override;
  bool FreeSong(ModuleHandle module) override;
  void Close() override;

  // The output's pull: mixes the next `frames` frames (silence when no song
  // plays) as planar stereo (left, then right) into a buffer of ours and
  // returns it. playbackSeconds: when the block's first frame is heard, in
  // the AudioContext's clock.
  float* MixBlock(int frames, double playbackSeconds);

  // The AudioContext could not start: the song goes on silently.
  void FallBackToSilence();

 private:
  enum class Clock { None, WebAudio, Silent };

  // One mixed block waiting to be heard: the timeline is told of it only
  // when its first frame sounds, so it never answers an order early.
  struct PendingBlock {
    std::int64_t startNs;   // when its first frame is heard
    std::int64_t endFrame;  // frames mixed up to its end
    MixedOrderChanges changes;
  };
  // Web Audio mixes two or three blocks ahead; the rest is for the silent
  // clock catching up after the page was held up.
  static constexpr std::size_t kMaxPendingBlocks = 64;

  void StartSilentClock();
  void MixPlaying(float* left, float* right, int frames, std::int64_t startNs);
  // When a frame of a block is heard, in performance ms (for the page).
  double HeardAtPerformanceMs(std::int64_t blockStartNs, int frameInBlock) const;
  void DeliverOldestBlock();
  void DeliverHeardBlocks(std::int64_t nowNs);
  void MixSilentlyUntil(std::int64_t nowNs);
  std::int64_t NowNs() const;

  int requestedMixRate_ = 44100;
  bool initialised_ = false;
  Clock clock_ = Clock::None;
  int mixRate_ = 44100;
  std::vector<float> block_;
  std::int64_t silentStartNs_ = 0;  // Silent: when frame 0 is heard

  LoadedModules modules_;
  MusicModule* playing_ = nullptr;
  std::int64_t mixedFrames_ = 0;
  bool firstBlockReported_ = false;
  std::array<PendingBlock, kMaxPendingBlocks> pending_{};
  std::size_t pendingFirst_ = 0;
  std::size_t pendingCount_ = 0;
  AudibleOrderTimeline timeline_;
};

}  // namespace platform
