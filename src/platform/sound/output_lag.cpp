#include "platform/sound/output_lag.h"

#include <algorithm>

namespace platform {
namespace {

// Buffers behind the callback on a plain double-buffered output: the one
// just taken and the one playing.
constexpr std::int64_t kQueuedBuffers = 2;
// ALSA into a sound server (the pulse or pipewire plugin): beyond ALSA's own
// buffer the server holds one and a half periods on average (one on
// PulseAudio, two on PipeWire's PulseAudio server), in half periods.
constexpr std::int64_t kServerHalfPeriods = 3;
// SDL's ALSA backend asks for at least double buffering.
constexpr int kAlsaLeastPeriods = 2;
// PipeWire's defaults (both Debian releases): the graph's rate and the
// quantum's limits, in graph frames.
constexpr int kPipeWireMinQuantum = 32;
constexpr int kPipeWireMaxQuantum = 2048;
// What PipeWire's resampler keeps back when the stream's rate differs from
// the graph's (44.1 kHz into 48 kHz), in microseconds.
constexpr std::int64_t kPipeWireResampleBacklogUs = 6700;
constexpr std::int64_t kUsPerSecond = 1000000;

int PowerOfTwoAtMost(int value) {
  int power = 1;
  while (power <= value / 2) power *= 2;
  return power;
}

}  // namespace

int PipeWireQuantumFrames(int bufferFrames, int rateHz, int graphRateHz) {
  if (bufferFrames <= 0 || rateHz <= 0 || graphRateHz <= 0) return kPipeWireMaxQuantum;
  const std::int64_t atGraphRate = static_cast<std::int64_t>(bufferFrames) * graphRateHz / rateHz;
  const int wanted = static_cast<int>(std::clamp<std::int64_t>(atGraphRate, kPipeWireMinQuantum, kPipeWireMaxQuantum));
  return PowerOfTwoAtMost(wanted);
}

std::int64_t OutputLagFrames(const AudioPath& path) {
  const std::int64_t buffer = std::max(0, path.bufferFrames);
  if (path.driver == "alsa") {
    const std::int64_t periods = std::max(kAlsaLeastPeriods, path.alsaPeriods);
    if (!path.alsaFeedsServer) return periods * buffer;
    return periods * buffer + kServerHalfPeriods * buffer / 2;
  }
  std::int64_t lag = kQueuedBuffers * buffer;
  if (path.driver == "pipewire" && path.rateHz > 0 && path.graphRateHz > 0) {
    const std::int64_t quantum = PipeWireQuantumFrames(path.bufferFrames, path.rateHz, path.graphRateHz);
    lag += (quantum * path.rateHz + path.graphRateHz / 2) / path.graphRateHz;
    if (path.graphRateHz != path.rateHz) lag += kPipeWireResampleBacklogUs * path.rateHz / kUsPerSecond;
  }
  return lag;
}

}  // namespace platform
