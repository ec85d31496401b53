#pragma once
// A WAV file of 16-bit stereo PCM, written as the sound arrives; the sizes
// in its header are filled in by Close.

#include <cstdint>
#include <cstdio>
#include <string>

#include "stage/music_score.h"

namespace capture {

class WavWriter : public stage::SoundSink {
 public:
  WavWriter() = default;
  ~WavWriter() override;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool Open(const std::string& path, int sampleRate);
  // Interleaved left/right samples in -1..1; beyond that they are clipped.
  void Append(const float* interleavedStereo, int frames) override;
  // False when anything could not be written.
  bool Close();

  std::int64_t frames() const { return frames_; }

 private:
  std::FILE* file_ = nullptr;
  int sampleRate_ = 0;
  std::int64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace capture
