// The lag assumed for each audio path SDL can open, against the figures
// measured end to end on each sound server's null sink.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/sound/output_lag.h"

namespace {

using platform::AudioPath;
using platform::OutputLagFrames;
using platform::PipeWireQuantumFrames;

struct LagRow {
  const char* name;
  AudioPath path;
  std::int64_t lagFrames;
};

class OutputLag : public testing::TestWithParam<LagRow> {};

TEST_P(OutputLag, FollowsTheDriverThatOpened) {
  const LagRow& row = GetParam();
  EXPECT_EQ(OutputLagFrames(row.path), row.lagFrames);
}

// {driver, rate, buffer, ALSA periods, ALSA feeds a server, graph rate}
INSTANTIATE_TEST_SUITE_P(
    Paths, OutputLag,
    testing::Values(
        // Two buffers: 46.4 ms at 44.1 kHz, whatever the server.
        LagRow{"PulseAudio", {"pulseaudio", 44100, 1024, 0, false, 48000}, 2048},
        LagRow{"PulseAudioSmallBuffer", {"pulseaudio", 48000, 512, 0, false, 48000}, 1024},
        // Two buffers + the converter's backlog, half a buffer and 3.6 ms
        // (158 frames): 61.6 ms, as measured into a 48 kHz graph.
        LagRow{"PipeWireResampled", {"pipewire", 44100, 1024, 0, false, 48000}, 2048 + 512 + 158},
        // At the graph's own rate nothing is resampled: two buffers.
        LagRow{"PipeWireSameRate", {"pipewire", 48000, 1024, 0, false, 48000}, 2048},
        LagRow{"PipeWireSmallBuffer", {"pipewire", 44100, 512, 0, false, 48000}, 1024 + 256 + 158},
        // A buffer below the graph's smallest quantum (32): the rest of the
        // quantum waits too.
        LagRow{"PipeWireTinyBuffer", {"pipewire", 48000, 16, 0, false, 48000}, 32 + 16},
        // The pulse plugin's three periods and the server's one.
        LagRow{"AlsaIntoServer", {"alsa", 44100, 1024, 3, true, 0}, 4 * 1024},
        LagRow{"AlsaIntoServerFourPeriods", {"alsa", 44100, 940, 4, true, 0}, 5 * 940},
        LagRow{"AlsaHardware", {"alsa", 48000, 1024, 2, false, 0}, 2048},
        // A device that could not be asked: SDL's least, double buffering.
        LagRow{"AlsaBusy", {"alsa", 44100, 1024, 0, false, 0}, 2048},
        LagRow{"AlsaBusyIntoServer", {"alsa", 44100, 1024, 0, true, 0}, 3 * 1024},
        LagRow{"OtherDriver", {"jack", 48000, 256, 0, false, 0}, 512}),
    [](const testing::TestParamInfo<LagRow>& info) { return info.param.name; });

TEST(PipeWireQuantum, IsTheRequestAtTheGraphRateRoundedDownToAPowerOfTwoWithinLimits) {
  const struct {
    int buffer, rate, graphRate, quantum;
  } rows[] = {
      {1024, 44100, 48000, 1024},  // 1114 graph frames
      {1024, 48000, 48000, 1024},  {1024, 44100, 44100, 1024}, {1023, 48000, 48000, 512},
      {4096, 44100, 48000, 2048},  // the graph's largest quantum
      {8, 44100, 48000, 32},       // and its smallest
      {2048, 48000, 96000, 2048},
  };
  for (const auto& r : rows)
    EXPECT_EQ(PipeWireQuantumFrames(r.buffer, r.rate, r.graphRate), r.quantum)
        << r.buffer << " frames at " << r.rate << " Hz into " << r.graphRate << " Hz";
}

}  // namespace
