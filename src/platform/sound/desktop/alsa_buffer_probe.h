#pragma once
// SDL does not tell how many periods its ALSA backend got. The probe opens
// the same device SDL's backend opens (AUDIODEV, else "default") and
// negotiates the same way (period near the requested frames, at least two
// periods, then the fewest the device allows), without starting a stream.

namespace platform {

struct AlsaBufferShape {
  int periods = 0;           // 0 when the device could not be asked (busy)
  bool feedsServer = false;  // a plugin (pulse, pipewire) that feeds a sound server
};

AlsaBufferShape ProbeAlsaBuffer(int rateHz, int channels, int periodFrames);

}  // namespace platform
