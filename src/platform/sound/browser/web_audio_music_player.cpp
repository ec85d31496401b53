#include "platform/sound/browser/web_audio_music_player.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sound/browser/web_audio_output.h"

namespace platform {
namespace {

// About 93 ms at 44.1 kHz. The node is served by the page's main thread,
// which also draws; a shorter block underruns while a frame is drawn.
// The scenes do not lag by it: each block's playback time is known.
constexpr int kBlockFrames = 4096;
constexpr double kNsPerSecond = 1e9;
constexpr double kNsPerMs = 1e6;

// The player whose AudioContext pulls blocks (the exports reach it here).
WebAudioMusicPlayer* outputOwner = nullptr;

}  // namespace

WebAudioMusicPlayer::WebAudioMusicPlayer() = default;
WebAudioMusicPlayer::~WebAudioMusicPlayer() { Close(); }

bool WebAudioMusicPlayer::Init(int mixRate, int /*maxSoftwareChannels*/, unsigned /*flags*/) {
  if (initialised_) return true;
  if (!MixRateSupported(mixRate)) return false;
  // The context waits for PlaySong: a browser lets it sound only after the
  // viewer has clicked on the page.
  requestedMixRate_ = mixRate;
  mixRate_ = mixRate;
  initialised_ = true;
  return true;
}

ModuleHandle WebAudioMusicPlayer::LoadSong(const char* name) { return modules_.Load(name); }

bool WebAudioMusicPlayer::PlaySong(ModuleHandle module) {
  if (!initialised_ || !modules_.Holds(module) || !module->Restart()) return false;
  mixedFrames_ = 0;
  pendingFirst_ = 0;
  pendingCount_ = 0;
  firstBlockReported_ = false;
  playing_ = module;
  if (clock_ != Clock::WebAudio) {
    const int contextRate = StartWebAudio(requestedMixRate_, kBlockFrames);
    if (contextRate > 0) {
      outputOwner = this;
      mixRate_ = contextRate;
      clock_ = Clock::WebAudio;
    } else {
      StartSilentClock();
    }
  }
  timeline_.Start(mixRate_, module->mixedOrder(), kBlockFrames, kBlockFrames);
  return true;
}

void WebAudioMusicPlayer::StartSilentClock() {
  clock_ = Clock::Silent;
  mixRate_ = requestedMixRate_;
  // What was already mixed counts as heard; the rest follows from now.
  silentStartNs_ = NowNs() - static_cast<std::int64_t>(mixedFrames_ * kNsPerSecond / mixRate_);
}

void WebAudioMusicPlayer::FallBackToSilence() {
  if (outputOwner == this) outputOwner = nullptr;
  // Blocks mixed for the context will never sound: their order changes count
  // as heard now.
  while (pendingCount_ > 0) DeliverOldestBlock();
  StartSilentClock();
  if (playing_ != nullptr && mixedFrames_ == 0)
    timeline_.Start(mixRate_, playing_->mixedOrder(), kBlockFrames, kBlockFrames);
}

std::int64_t WebAudioMusicPlayer::NowNs() const {
  // Web Audio: the context's clock at the frame leaving the loudspeaker now
  // (its output timestamp moved on by the time since), the same clock the
  // blocks' playback times are given in. Silent: performance.now().
  if (clock_ == Clock::WebAudio) return std::llround(HeardContextSeconds() * kNsPerSecond);
  return std::llround(emscripten_get_now() * kNsPerMs);
}

float* WebAudioMusicPlayer::MixBlock(int frames, double playbackSeconds) {
  frames = std::max(frames, 0);
  block_.resize(2 * static_cast<std::size_t>(frames));
  float* left = block_.data();
  float* right = left + frames;
  if (clock_ == Clock::WebAudio && playing_ != nullptr)
    MixPlaying(left, right, frames, std::llround(playbackSeconds * kNsPerSecond));
  else
    std::fill(block_.begin(), block_.end(), 0.0f);
  return block_.data();
}

void WebAudioMusicPlayer::MixPlaying(float* left, float* right, int frames, std::int64_t startNs) {
  MusicModule* song = playing_;
  if (pendingCount_ == kMaxPendingBlocks) DeliverOldestBlock();
  PendingBlock& block = pending_[(pendingFirst_ + pendingCount_) % kMaxPendingBlocks];
  block.startNs = startNs;
  block.changes.count = 0;
  // The song's first order sounds with its first block.
  if (mixedFrames_ == 0) ReportOrderChangeHeardAt(song->mixedOrder(), HeardAtPerformanceMs(startNs, 0));
  song->Mix(mixRate_, StereoBuffer::Planar(left, right), frames, mixedFrames_, &block.changes);
  for (std::size_t i = 0; i < block.changes.count; ++i) {
    const OrderChange& change = block.changes.changes[i];
    ReportOrderChangeHeardAt(change.order,
                             HeardAtPerformanceMs(startNs, static_cast<int>(change.frame - mixedFrames_)));
  }
  mixedFrames_ += frames;  // the silence after the end is heard time too
  block.endFrame = mixedFrames_;
  ++pendingCount_;
}

double WebAudioMusicPlayer::HeardAtPerformanceMs(std::int64_t blockStartNs, int frameInBlock) const {
  const double seconds = blockStartNs / kNsPerSecond + static_cast<double>(frameInBlock) / mixRate_;
  return clock_ == Clock::WebAudio ? ContextSecondsToPerformanceMs(seconds) : seconds * 1000.0;
}

void WebAudioMusicPlayer::DeliverOldestBlock() {
  const PendingBlock& block = pending_[pendingFirst_];
  timeline_.Delivered(block.changes.changes.data(), block.changes.count, block.endFrame, block.startNs);
  if (!firstBlockReported_) {
    firstBlockReported_ = true;
    ReportMusicHeardAt(clock_ == Clock::WebAudio ? ContextSecondsToPerformanceMs(block.startNs / kNsPerSecond)
                                                 : block.startNs / kNsPerMs);
  }
  pendingFirst_ = (pendingFirst_ + 1) % kMaxPendingBlocks;
  --pendingCount_;
}

void WebAudioMusicPlayer::DeliverHeardBlocks(std::int64_t nowNs) {
  while (pendingCount_ > 0 && pending_[pendingFirst_].startNs <= nowNs) DeliverOldestBlock();
}

void WebAudioMusicPlayer::MixSilentlyUntil(std::int64_t nowNs) {
  block_.resize(2 * static_cast<std::size_t>(kBlockFrames));
  for (;;) {
    const auto nextStartNs =
        silentStartNs_ + static_cast<std::int64_t>(mixedFrames_ * kNsPerSecond / mixRate_);
    if (nextStartNs > nowNs) break;
    MixPlaying(block_.data(), block_.data() + kBlockFrames, kBlockFrames, nextStartNs);
  }
}

int WebAudioMusicPlayer::GetOrder(ModuleHandle module) {
  int order = -1;
  if (modules_.Holds(module) && module == playing_) {
    const std::int64_t nowNs = NowNs();
    if (clock_ == Clock::Silent) MixSilentlyUntil(nowNs);
    DeliverHeardBlocks(nowNs);
    order = timeline_.AudibleOrder(nowNs);
  } else if (modules_.Holds(module)) {
    order = module->stoppedOrder;
  }
  ReportOrderAnswered(order);
  return order;
}

bool WebAudioMusicPlayer::StopSong(ModuleHandle module) {
  if (!modules_.Holds(module)) return false;
  if (module == playing_) {
    module->stoppedOrder = GetOrder(module);
    playing_ = nullptr;
    pendingCount_ = 0;
  }
  return true;
}

bool WebAudioMusicPlayer::FreeSong(ModuleHandle module) {
  if (!StopSong(module)) return false;
  modules_.Free(module);
  return true;
}

void WebAudioMusicPlayer::Close() {
  if (outputOwner == this) {
    CloseWebAudio();
    outputOwner = nullptr;
  }
  playing_ = nullptr;
  pendingCount_ = 0;
  modules_.Clear();
  clock_ = Clock::None;
  initialised_ = false;
}

MusicPlayer& FaceMusicPlayer() {
  static WebAudioMusicPlayer real;
  return real;
}

}  // namespace platform

// Called by the page's ScriptProcessorNode for each block it will play.
extern "C" EMSCRIPTEN_KEEPALIVE float* rozeva_music_mix_block(int frames, double playbackTime) {
  if (platform::outputOwner != nullptr) return platform::outputOwner->MixBlock(frames, playbackTime);
  static std::vector<float> silence;
  silence.assign(2 * static_cast<std::size_t>(std::max(frames, 0)), 0.0f);
  return silence.data();
}

// Called by the page when the AudioContext cannot start.
extern "C" EMSCRIPTEN_KEEPALIVE void rozeva_music_output_failed() {
  if (platform::outputOwner != nullptr) platform::outputOwner->FallBackToSilence();
}
