#include "platform/sound/output_lag.h"

#include <algorithm>

namespace platform {
namespace {

// Buffers behind the callback on a plain double-buffered output: the one
// just taken and the one playing.
constexpr std::int64_t kQueuedBuffers = 2;
// ALSA into a sound server (the pulse plugin, to PulseAudio or to
// PipeWire's PulseAudio server): one period more than ALSA's own buffer.
constexpr std::int64_t kServerPeriods = 1;
// SDL's ALSA backend asks for at least double buffering.
constexpr int kAlsaLeastPeriods = 2;
// PipeWire's defaults (both Debian releases): the quantum's limits, in
// graph frames.
constexpr int kPipeWireMinQuantum = 32;
constexpr int kPipeWireMaxQuantum = 2048;
// When the graph runs at another rate than the stream (44.1 kHz into
// 48 kHz), PipeWire's converter holds what is left of the last buffer (half
// a buffer on average) and its resampling filter's delay, in microseconds.
constexpr std::int64_t kPipeWireResamplerDelayUs = 3600;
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
    return (path.alsaFeedsServer ? periods + kServerPeriods : periods) * buffer;
  }
  std::int64_t lag = kQueuedBuffers * buffer;
  if (path.driver == "pipewire" && path.rateHz > 0 && path.graphRateHz > 0) {
    // A quantum longer than the buffer keeps the rest of it queued too.
    const std::int64_t quantum = PipeWireQuantumFrames(path.bufferFrames, path.rateHz, path.graphRateHz);
    lag += std::max<std::int64_t>(0, (quantum * path.rateHz + path.graphRateHz / 2) / path.graphRateHz - buffer);
    if (path.graphRateHz != path.rateHz) lag += buffer / 2 + kPipeWireResamplerDelayUs * path.rateHz / kUsPerSecond;
  }
  return lag;
}

}  // namespace platform
