#include "platform/sound/desktop/openmpt_music_player.h"

#include "platform/sound/audio_offset.h"
#include "platform/sound/desktop/alsa_buffer_probe.h"
#include "platform/sound/desktop/alsa_messages.h"
#include "platform/sound/desktop/process_continued.h"
#include "platform/sound/desktop/silent_output_pace.h"
#include "platform/sound/output_lag.h"
#include "platform/window/desktop/session_bus.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr int kChannels = 2;
// About 23 ms at 44.1 kHz: short enough for the scenes to follow the sound
// closely, long enough not to underrun on a busy machine.
constexpr int kDeviceBufferFrames = 1024;
// PipeWire's graph rate unless configured otherwise (both Debian releases).
constexpr int kPipeWireGraphRateHz = 48000;
constexpr std::int64_t kMsPerSecond = 1000;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

OpenMptMusicPlayer::OpenMptMusicPlayer() = default;
OpenMptMusicPlayer::~OpenMptMusicPlayer() { Close(); }

bool OpenMptMusicPlayer::Init(int mixRate, int /*maxSoftwareChannels*/, unsigned flags) {
  if (output_ != Output::None || opener_.joinable()) return true;
  if (!MixRateSupported(mixRate)) return false;
  if ((flags & kPullOutput) != 0) {
    SetOutput(Output::Pull, mixRate, 0, 0);
    return true;
  }
  if ((flags & kTimerOutput) != 0) return OpenTimerOutput(mixRate);
  offsetMs_ = AudioOffsetMsFromEnvironment();
  // SDL's audio start may ask the session bus too; set here, on the
  // caller's thread, before any other thread reads the environment.
  KeepToTheDesktopsSessionBus();
  // Off the caller's thread, which has a first frame to show; the timer
  // output at the latest, so there will be an output.
  opener_ = std::thread([this, mixRate] { OpenOutput(mixRate); });
  return true;
}

void OpenMptMusicPlayer::OpenOutput(int mixRate) {
  HoldAlsaMessages();
  const bool device = OpenSdlOutput(mixRate);
  // Falling back to silence is the expected way only without a sound card.
  ReleaseAlsaMessages(!device && SoundCardPresent());
  if (!device) OpenTimerOutput(mixRate);
}

void OpenMptMusicPlayer::WaitForOutput() {
  if (opener_.joinable()) opener_.join();
}

OpenMptMusicPlayer::Output OpenMptMusicPlayer::output() {
  WaitForOutput();
  return output_;
}

int OpenMptMusicPlayer::mixRate() {
  WaitForOutput();
  return mixRate_;
}

int OpenMptMusicPlayer::bufferFrames() {
  WaitForOutput();
  return bufferFrames_;
}

std::int64_t OpenMptMusicPlayer::outputReadyNs() {
  WaitForOutput();
  return readyNs_;
}

std::string OpenMptMusicPlayer::driver() {
  WaitForOutput();
  return driver_;
}

std::int64_t OpenMptMusicPlayer::lagFrames() {
  WaitForOutput();
  std::lock_guard<std::mutex> lock(mixMutex_);
  return lagFrames_;
}

bool OpenMptMusicPlayer::OpenSdlOutput(int mixRate) {
  SDL_AudioSpec want{};
  want.freq = mixRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kDeviceBufferFrames;
  want.callback = &OpenMptMusicPlayer::SdlCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  constexpr int kAllowedChanges = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE;

  sdlAudioStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (sdlAudioStarted_) {
    // SDL's dummy driver (no sound card, or chosen by SDL_AUDIODRIVER)
    // sleeps a whole buffer after each one it takes, so on a busy machine
    // the music falls further and further behind the clock; silence is
    // left to the clock-paced output instead.
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver != nullptr && std::strcmp(driver, "dummy") != 0)
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, kAllowedChanges);
  }
  if (device_ == 0) {
    if (sdlAudioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioStarted_ = false;
    return false;
  }
  SetOutput(Output::Device, have.freq, have.samples, DeviceLagFrames(have));
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

std::int64_t OpenMptMusicPlayer::DeviceLagFrames(const SDL_AudioSpec& have) {
  AudioPath path;
  const char* driver = SDL_GetCurrentAudioDriver();
  path.driver = driver != nullptr ? driver : "";
  path.rateHz = have.freq;
  path.bufferFrames = have.samples;
  path.graphRateHz = kPipeWireGraphRateHz;
  if (path.driver == "alsa") {
    const AlsaBufferShape shape = ProbeAlsaBuffer(have.freq, have.channels, have.samples);
    path.alsaPeriods = shape.periods;
    path.alsaFeedsServer = shape.feedsServer;
  }
  driver_ = path.driver;
  return OutputLagFrames(path) + offsetMs_ * have.freq / kMsPerSecond;
}

void OpenMptMusicPlayer::SetOutput(Output output, int mixRate, int bufferFrames, std::int64_t lagFrames) {
  std::lock_guard<std::mutex> lock(mixMutex_);
  mixRate_ = mixRate;
  bufferFrames_ = bufferFrames;
  lagFrames_ = lagFrames;
  // A song started while the output was opening has not sounded yet: its
  // timeline starts again with the output's real figures.
  if (playing_ != nullptr) timeline_.Start(mixRate_, playing_->mixedOrder(), lagFrames_, bufferFrames_);
  readyNs_ = NowNs();
  output_ = output;
}

bool OpenMptMusicPlayer::OpenTimerOutput(int mixRate) {
  // Like a device that plays each buffer during the wait after it is mixed.
  SetOutput(Output::Timer, mixRate, kDeviceBufferFrames, kDeviceBufferFrames);
  StartTimerThread();
  return true;
}

void OpenMptMusicPlayer::StartTimerThread() {
  timerRunning_ = true;
  timer_ = std::thread([this] {
    std::vector<float> buffer(static_cast<size_t>(kChannels * bufferFrames_));
    const std::int64_t periodNs = static_cast<std::int64_t>(bufferFrames_) * 1000000000 / mixRate_;
    SilentOutputPace pace(periodNs, NowNs());
    std::uint64_t continued = TimesContinued();
    while (timerRunning_.load()) {
      MixForOutput(buffer.data(), bufferFrames_, NowNs());
      const std::uint64_t continuedNow = TimesContinued();
      const std::int64_t dueNs = pace.NextDueNs(NowNs(), continuedNow != continued);
      continued = continuedNow;
      std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(dueNs)));
    }
  });
}

void OpenMptMusicPlayer::SdlCallback(void* self, Uint8* stream, int bytes) {
  const int frames = bytes / static_cast<int>(kChannels * sizeof(float));
  static_cast<OpenMptMusicPlayer*>(self)->MixForOutput(reinterpret_cast<float*>(stream), frames, NowNs());
}

void OpenMptMusicPlayer::MixForOutput(float* out, int frames, std::int64_t nowNs) {
  std::lock_guard<std::mutex> lock(mixMutex_);
  MusicModule* song = playing_;
  if (song == nullptr) {
    std::fill(out, out + kChannels * frames, 0.0f);
    return;
  }
  MixedOrderChanges changes;
  song->Mix(mixRate_, StereoBuffer::Interleaved(out), frames, mixedFrames_, &changes);
  mixedFrames_ += frames;  // the silence after the end is heard time too
  timeline_.Delivered(changes.changes.data(), changes.count, mixedFrames_, nowNs);
}

ModuleHandle OpenMptMusicPlayer::LoadSong(const char* name) { return modules_.Load(name); }

bool OpenMptMusicPlayer::PlaySong(ModuleHandle module) {
  // A song may start while the output is still opening (see SetOutput).
  if (!modules_.Holds(module) || (output_ == Output::None && !opener_.joinable())) return false;
  std::lock_guard<std::mutex> lock(mixMutex_);
  if (!module->Restart()) return false;
  mixedFrames_ = 0;
  timeline_.Start(mixRate_, module->mixedOrder(), lagFrames_, bufferFrames_);
  playing_ = module;
  return true;
}

int OpenMptMusicPlayer::GetOrder(ModuleHandle module) {
  if (!modules_.Holds(module)) return -1;
  // playing_ is written only on this thread, so reading it here needs no lock.
  if (module == playing_) return timeline_.AudibleOrder(NowNs());
  return module->stoppedOrder;
}

int OpenMptMusicPlayer::MixedOrder(ModuleHandle module) {
  if (!modules_.Holds(module)) return -1;
  if (module == playing_) return timeline_.MixedOrder();
  return module->stoppedOrder;
}

bool OpenMptMusicPlayer::StopSong(ModuleHandle module) {
  if (!modules_.Holds(module)) return false;
  if (module == playing_) {
    module->stoppedOrder = timeline_.AudibleOrder(NowNs());
    std::lock_guard<std::mutex> lock(mixMutex_);
    playing_ = nullptr;
  }
  return true;
}

bool OpenMptMusicPlayer::FreeSong(ModuleHandle module) {
  if (!StopSong(module)) return false;
  modules_.Free(module);
  return true;
}

void OpenMptMusicPlayer::Close() {
  // First the mixing stops for good (SDL joins its audio thread), then the
  // modules it used are released.
  WaitForOutput();
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (timer_.joinable()) {
    timerRunning_ = false;
    timer_.join();
  }
  if (sdlAudioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sdlAudioStarted_ = false;
  {
    std::lock_guard<std::mutex> lock(mixMutex_);
    playing_ = nullptr;
  }
  modules_.Clear();
  driver_.clear();
  output_ = Output::None;
}

}  // namespace platform

namespace platform {

MusicPlayer& FaceMusicPlayer() {
  static OpenMptMusicPlayer real;
  return real;
}

}  // namespace platform
