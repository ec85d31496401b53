#pragma once
// How far the heard sound trails the newest mixed frame right after SDL took
// a buffer, for the audio driver SDL actually opened. Each driver queues a
// different amount behind its callback, measured end to end with each sound
// server's null sink (bench/audio_path_sync.sh):
// - "pulseaudio": the buffer just taken plus the one playing (on PulseAudio
//   and on PipeWire's PulseAudio server alike);
// - "pipewire": the same two buffers, the rest of a graph quantum longer
//   than a buffer, and the converter's backlog when the graph runs at
//   another rate than the stream;
// - "alsa": every period of the buffer SDL negotiated, plus one when ALSA's
//   device is a plugin feeding a sound server;
// - anything else (and SDL's dummy driver): two buffers.

#include <cstdint>
#include <string_view>

namespace platform {

struct AudioPath {
  std::string_view driver;  // SDL_GetCurrentAudioDriver()
  int rateHz = 0;           // the stream's sample rate
  int bufferFrames = 0;     // frames SDL asks for per callback (ALSA's period)
  // ALSA only: periods in the buffer SDL negotiated (0: unknown), and
  // whether the device is a plugin that feeds a sound server.
  int alsaPeriods = 0;
  bool alsaFeedsServer = false;
  // PipeWire only: the rate its graph runs at.
  int graphRateHz = 0;
};

// PipeWire's quantum for a stream that asks for bufferFrames at rateHz: the
// request at the graph's rate, rounded down to a power of two within the
// graph's limits, as PipeWire's defaults do. In graph frames.
int PipeWireQuantumFrames(int bufferFrames, int rateHz, int graphRateHz);

// The lag in frames of the stream's rate.
std::int64_t OutputLagFrames(const AudioPath& path);

}  // namespace platform
