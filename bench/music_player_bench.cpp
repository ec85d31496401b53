// Prints what the music player costs and how closely its order follows the
// sound:
//  1. CPU time to mix one minute of "ru-rudad.it" against the minute itself;
//  2. the error of the answered order change against the moment the change
//     is heard, with and without the output-lag correction, on models of
//     SDL's dummy driver and of real double-buffered devices;
//  3. the same on the real player with SDL's dummy driver, in real time.
//
// Usage: music_player_bench [module.it]   (default: assets/ru-rudad.it)

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/audible_order.h"
#include "platform/sound/desktop/openmpt_music_player.h"

namespace {

constexpr int kRate = 44100;
constexpr int kDeviceBuffer = 1024;   // what the player asks SDL for
constexpr int kPlayerSlice = 64;      // the player's order resolution
constexpr double kMixSeconds = 60.0;
constexpr std::int64_t kNsPerSecond = 1000000000;
constexpr std::int64_t kPollNs = 250000;  // a fast frame loop: 0.25 ms

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void MixingCost(const std::string& path) {
  platform::OpenMptMusicPlayer player;
  player.Init(kRate, 8, platform::OpenMptMusicPlayer::kPullOutput);
  platform::ModuleHandle module = player.LoadSong(path.c_str());
  if (module == nullptr || !player.PlaySong(module)) {
    std::printf("cannot play %s\n", path.c_str());
    return;
  }
  std::vector<float> buffer(2 * kDeviceBuffer);
  const auto buffers = static_cast<int>(kMixSeconds * kRate / kDeviceBuffer);
  const double start = ThreadCpuSeconds();
  for (int i = 0; i < buffers; ++i) player.MixForOutput(buffer.data(), kDeviceBuffer, 0);
  const double cpu = ThreadCpuSeconds() - start;
  const double played = static_cast<double>(buffers) * kDeviceBuffer / kRate;
  std::printf("mixing: %.1f s of music in %.3f s of CPU = %.2f %% of one core (goal <= 2 %%)\n", played, cpu,
              100.0 * cpu / played);
}

// The frames at which the song's orders begin, to 8 frames.
std::vector<std::int64_t> OrderStartFrames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> data((std::istreambuf_iterator<char>(in)), {});
  openmpt::module mod(data);
  mod.ctl_set_text("play.at_end", "stop");
  constexpr int kFine = 8;
  std::vector<float> slice(2 * kFine);
  std::vector<std::int64_t> starts;
  std::int64_t frames = 0;
  int current = mod.get_current_order();
  for (;;) {
    const auto got = static_cast<std::int64_t>(mod.read_interleaved_stereo(kRate, kFine, slice.data()));
    if (got < kFine) break;
    if (mod.get_current_order() != current) {
      current = mod.get_current_order();
      starts.push_back(frames);
    }
    frames += got;
  }
  return starts;
}

struct DeviceModel {
  const char* name;
  std::int64_t playerLag;    // what the player assumes (its rule for the driver)
  std::int64_t queuedAhead;  // what the device really still holds when it asks
  double lateMsMax;          // callbacks come up to this late
};

struct ErrorStats {
  double meanAbsMs = 0, maxAbsMs = 0, meanMs = 0;
};

// Frame f is heard at f / rate. The device asks for buffer k when
// `queuedAhead` frames are still ahead of it, plus a random delay.
void AudibleOrderError(const std::vector<std::int64_t>& changes, const DeviceModel& device) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> late(0.0, device.lateMsMax);
  platform::AudibleOrderTimeline timeline;
  timeline.Start(kRate, 0, device.playerLag, kDeviceBuffer);
  const std::int64_t endFrame = changes.back() + kRate;
  std::vector<double> corrected, uncorrected;
  std::int64_t mixed = 0;
  std::int64_t nextCallbackNs = 0;
  size_t nextChange = 0, heardChanges = 0, mixedChanges = 0;
  for (std::int64_t now = 0; now * kRate / kNsPerSecond < endFrame; now += kPollNs) {
    while (nextCallbackNs <= now) {
      std::vector<platform::OrderChange> inBuffer;
      while (nextChange < changes.size() && changes[nextChange] < mixed + kDeviceBuffer) {
        // The player sees a change after the slice that contains it.
        const std::int64_t slice = changes[nextChange] / kPlayerSlice * kPlayerSlice;
        inBuffer.push_back({slice, static_cast<int>(++nextChange)});
      }
      mixed += kDeviceBuffer;
      timeline.Delivered(inBuffer.data(), inBuffer.size(), mixed, nextCallbackNs);
      const std::int64_t askAt = (mixed - device.queuedAhead) * kNsPerSecond / kRate;
      nextCallbackNs = askAt + static_cast<std::int64_t>(late(random) * 1e6);
    }
    const int heard = timeline.AudibleOrder(now);
    const int mixedOrder = timeline.MixedOrder();
    while (heardChanges < static_cast<size_t>(heard)) {
      corrected.push_back((now - changes[heardChanges] * kNsPerSecond / kRate) / 1e6);
      ++heardChanges;
    }
    while (mixedChanges < static_cast<size_t>(mixedOrder)) {
      uncorrected.push_back((now - changes[mixedChanges] * kNsPerSecond / kRate) / 1e6);
      ++mixedChanges;
    }
  }
  auto stats = [](const std::vector<double>& v) {
    ErrorStats s;
    for (double e : v) {
      s.meanAbsMs += std::fabs(e) / v.size();
      s.meanMs += e / v.size();
      s.maxAbsMs = std::max(s.maxAbsMs, std::fabs(e));
    }
    return s;
  };
  const ErrorStats c = stats(corrected), u = stats(uncorrected);
  std::printf("%-34s corrected: mean %+6.1f ms, |mean| %5.1f, max %5.1f   uncorrected: mean %+6.1f ms, |mean| %5.1f, max %5.1f  (%zu changes)\n",
              device.name, c.meanMs, c.meanAbsMs, c.maxAbsMs, u.meanMs, u.meanAbsMs, u.maxAbsMs, corrected.size());
}

// The real player on SDL's dummy driver: how long after the mixer the
// answer changes at the first order change (the dummy driver "plays" a
// buffer in the wait after its callback, so this is the lag it corrects).
void DummyDriverRun(const std::string& path, double firstChangeSeconds) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::OpenMptMusicPlayer player;
  if (!player.Init(kRate, 8, 0)) return;
  platform::ModuleHandle module = player.LoadSong(path.c_str());
  if (module == nullptr) return;
  const auto start = std::chrono::steady_clock::now();
  player.PlaySong(module);
  double mixedAt = -1, heardAt = -1;
  while (heardAt < 0) {
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (mixedAt < 0 && player.MixedOrder(module) >= 1) mixedAt = t;
    if (player.GetOrder(module) >= 1) heardAt = t;
    if (t > 20) break;
    std::this_thread::sleep_for(std::chrono::microseconds(250));
  }
  std::printf("SDL dummy driver, buffer %d frames: order 1 mixed at %.4f s, answered at %.4f s "
              "(in the song at %.4f s): correction %.1f ms\n",
              player.bufferFrames(), mixedAt, heardAt, firstChangeSeconds, (heardAt - mixedAt) * 1000);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "assets/ru-rudad.it";
  MixingCost(path);
  const std::vector<std::int64_t> changes = OrderStartFrames(path);
  if (changes.empty()) {
    std::printf("no order changes in %s\n", path.c_str());
    return 1;
  }
  const DeviceModel models[] = {
      {"dummy driver (lag 1 buffer)", kDeviceBuffer, 0, 1.0},
      {"ALSA-like device (2 periods)", 2 * kDeviceBuffer, kDeviceBuffer, 2.0},
      {"device with 20 ms more latency", 2 * kDeviceBuffer, kDeviceBuffer + kRate / 50, 2.0},
  };
  std::printf("audible-order error (answer time - heard time), polled every %.2f ms:\n", kPollNs / 1e6);
  for (const DeviceModel& m : models) AudibleOrderError(changes, m);
  DummyDriverRun(path, static_cast<double>(changes.front()) / kRate);
  return 0;
}
