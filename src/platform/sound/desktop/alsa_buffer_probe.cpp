/*
 * Asks ALSA, without playing anything, how many periods a playback device would grant for a rate,
 * channel count and period size, and whether the device is a plugin that feeds a sound server. The
 * negotiated values are only read back, never installed, and the device is closed again at once.
 */
#include "platform/sound/desktop/alsa_buffer_probe.h"

#include <alsa/asoundlib.h>

#include <cstdlib>

namespace platform {

AlsaBufferShape ProbeAlsaBuffer(int rateHz, int channels, int periodFrames) {
  AlsaBufferShape shape;
  const char* device = std::getenv("AUDIODEV");
  snd_pcm_t* pcm = nullptr;
  // Opened non-blocking, so a busy device fails at once and the shape comes back with periods at
  // 0.
  if (snd_pcm_open(&pcm, device != nullptr ? device : "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
    return shape;
  shape.feedsServer = snd_pcm_type(pcm) == SND_PCM_TYPE_IOPLUG;
  snd_pcm_hw_params_t* params = nullptr;
  if (snd_pcm_hw_params_malloc(&params) == 0) {
    auto rate = static_cast<unsigned>(rateHz);
    auto period = static_cast<snd_pcm_uframes_t>(periodFrames);
    // Raising the minimum to two and then taking the first allowed count gives the fewest periods
    // the device accepts; any failed step leaves periods at 0.
    unsigned periods = 2;
    if (snd_pcm_hw_params_any(pcm, params) >= 0 &&
        snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
        snd_pcm_hw_params_set_format(pcm, params, SND_PCM_FORMAT_FLOAT) >= 0 &&
        snd_pcm_hw_params_set_channels(pcm, params, static_cast<unsigned>(channels)) >= 0 &&
        snd_pcm_hw_params_set_rate_near(pcm, params, &rate, nullptr) >= 0 &&
        snd_pcm_hw_params_set_period_size_near(pcm, params, &period, nullptr) >= 0 &&
        snd_pcm_hw_params_set_periods_min(pcm, params, &periods, nullptr) >= 0 &&
        snd_pcm_hw_params_set_periods_first(pcm, params, &periods, nullptr) >= 0)
      shape.periods = static_cast<int>(periods);
    snd_pcm_hw_params_free(params);
  }
  snd_pcm_close(pcm);
  return shape;
}

}  // namespace platform
