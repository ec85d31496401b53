/*
 * Writes 16-bit stereo PCM WAV files. Open writes a 44-byte header with zero sizes. Append turns
 * each float sample into a little-endian int16, writes it and counts the frames. Close seeks back
 * and rewrites the header with the true data size. Any failed write sets failed_, which Close then
 * reports.
 */
#include "capture/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace capture {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr int kHeaderBytes = 44;
constexpr float kFullScale = 32767.0f;

void PutLe(std::vector<std::uint8_t>* out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> Header(int sampleRate, std::uint32_t dataBytes) {
  std::vector<std::uint8_t> h;
  const auto tag = [&h](const char* four) { h.insert(h.end(), four, four + 4); };
  tag("RIFF");
  // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data.
  PutLe(&h, kHeaderBytes - 8 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  PutLe(&h, 16, 4);
  PutLe(&h, 1, 2);  // PCM
  PutLe(&h, kChannels, 2);
  PutLe(&h, static_cast<std::uint32_t>(sampleRate), 4);
  // Byte rate, for example 44100 Hz × 2 channels × 2 bytes = 176400.
  PutLe(&h, static_cast<std::uint32_t>(sampleRate * kChannels * kBytesPerSample), 4);
  PutLe(&h, kChannels * kBytesPerSample, 2);
  PutLe(&h, 8 * kBytesPerSample, 2);
  tag("data");
  PutLe(&h, dataBytes, 4);
  return h;
}

}  // namespace

WavWriter::~WavWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

bool WavWriter::Open(const std::string& path, int sampleRate) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return false;
  // Counters are reset, so a writer reused after Close starts from zero.
  frames_ = 0;
  failed_ = false;
  // Rewritten with the real sizes by Close.
  const auto header = Header(sampleRate, 0);
  failed_ = std::fwrite(header.data(), 1, header.size(), file_) != header.size();
  sampleRate_ = sampleRate;
  return !failed_;
}

void WavWriter::Append(const float* in, int frames) {
  if (file_ == nullptr || frames <= 0) return;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(frames) * kChannels * kBytesPerSample);
  for (int i = 0; i < frames * kChannels; ++i) {
    const float clipped = std::clamp(in[i], -1.0f, 1.0f);
    // Clipped values are scaled to ±32767 with rounding away from zero: 0.5 becomes 16384, and -1
    // becomes -32767, so -32768 never appears.
    const auto sample = static_cast<std::int16_t>(std::lround(clipped * kFullScale));
    PutLe(&bytes, static_cast<std::uint16_t>(sample), kBytesPerSample);
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  frames_ += frames;
}

bool WavWriter::Close() {
  if (file_ == nullptr) return false;
  // Data size from the frame count: 1000 frames × 2 channels × 2 bytes = 4000.
  const auto dataBytes = static_cast<std::uint32_t>(frames_ * kChannels * kBytesPerSample);
  const auto header = Header(sampleRate_, dataBytes);
  if (std::fseek(file_, 0, SEEK_SET) != 0 ||
      std::fwrite(header.data(), 1, header.size(), file_) != header.size())
    failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace capture
