#pragma once
// Writes an Impulse Tracker module (sample mode, 16-bit mono samples,
// uncompressed) from plain structures. Header-only so that the composer and
// the tests that need small fixture modules share one writer.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace itwriter {

constexpr int kMaxChannels = 64;
constexpr std::uint8_t kNoteCut = 254;
constexpr std::uint8_t kNoteOff = 255;
constexpr std::uint8_t kOrderEnd = 255;
constexpr int kNoValue = -1;

// Effect letters as the format numbers them (A = 1).
constexpr std::uint8_t EffectLetter(char letter) { return static_cast<std::uint8_t>(letter - 'A' + 1); }

struct Cell {
  int note = kNoValue;        // 0..119 (60 = C-5), kNoteCut, kNoteOff
  int sample = kNoValue;      // 1-based sample number
  int volume = kNoValue;      // 0..64
  int effect = kNoValue;      // EffectLetter(...)
  int effectParam = 0;
};

struct Pattern {
  int rows = 64;
  int channels = 8;
  std::vector<Cell> cells;  // rows * channels, row-major

  Pattern(int rowCount, int channelCount)
      : rows(rowCount), channels(channelCount), cells(static_cast<size_t>(rowCount * channelCount)) {}
  Cell& at(int row, int channel) { return cells[static_cast<size_t>(row * channels + channel)]; }
  const Cell& at(int row, int channel) const { return cells[static_cast<size_t>(row * channels + channel)]; }
};

struct Sample {
  std::string name;
  std::vector<std::int16_t> data;
  int c5Speed = 44100;  // playback rate of the sample at note C-5
  int defaultVolume = 64;
  int globalVolume = 64;
  bool loop = false;
  std::uint32_t loopBegin = 0;
  std::uint32_t loopEnd = 0;
  // Auto-vibrato: speed, depth, sweep rate, waveform (0 = sine).
  int vibratoSpeed = 0;
  int vibratoDepth = 0;
  int vibratoRate = 0;
};

// A sine tone of `cycles` whole periods of `period` samples, looped over its
// whole length: the simplest sample a small test module can play.
inline Sample LoopedTone(int period, int cycles, double amplitude) {
  constexpr double kTwoPi = 6.283185307179586;
  Sample tone;
  tone.name = "tone";
  for (int i = 0; i < period * cycles; ++i)
    tone.data.push_back(static_cast<std::int16_t>(amplitude * std::sin(kTwoPi * i / period)));
  tone.loop = true;
  tone.loopEnd = static_cast<std::uint32_t>(tone.data.size());
  return tone;
}

struct Module {
  std::string name;
  int initialSpeed = 6;    // ticks per row
  int initialTempo = 125;  // beats per minute
  int globalVolume = 128;  // 0..128
  int mixVolume = 48;      // 0..128
  int separation = 128;    // stereo separation 0..128
  std::vector<int> channelPan;  // 0..64 per used channel; 32 is the centre
  std::vector<int> orders;      // pattern numbers; the end marker is added
  std::vector<Sample> samples;
  std::vector<Pattern> patterns;
};

namespace detail {

inline void Put8(std::vector<std::uint8_t>& out, int v) { out.push_back(static_cast<std::uint8_t>(v)); }
inline void Put16(std::vector<std::uint8_t>& out, int v) {
  Put8(out, v & 0xFF);
  Put8(out, (v >> 8) & 0xFF);
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, static_cast<int>(v & 0xFFFF));
  Put16(out, static_cast<int>(v >> 16));
}
inline void PutText(std::vector<std::uint8_t>& out, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) Put8(out, i < text.size() && i + 1 < width ? text[i] : 0);
}
inline void Patch32(std::vector<std::uint8_t>& out, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Packs one pattern: every cell written with an explicit mask, no reuse of
// earlier values, which every IT reader understands.
inline std::vector<std::uint8_t> PackPattern(const Pattern& p) {
  std::vector<std::uint8_t> data;
  for (int row = 0; row < p.rows; ++row) {
    for (int ch = 0; ch < p.channels; ++ch) {
      const Cell& c = p.at(row, ch);
      int mask = 0;
      if (c.note != kNoValue) mask |= 1;
      if (c.sample != kNoValue) mask |= 2;
      if (c.volume != kNoValue) mask |= 4;
      if (c.effect != kNoValue) mask |= 8;
      if (mask == 0) continue;
      Put8(data, (ch + 1) | 0x80);
      Put8(data, mask);
      if (mask & 1) Put8(data, c.note);
      if (mask & 2) Put8(data, c.sample);
      if (mask & 4) Put8(data, std::clamp(c.volume, 0, 64));
      if (mask & 8) {
        Put8(data, c.effect);
        Put8(data, c.effectParam);
      }
    }
    Put8(data, 0);
  }
  return data;
}

}  // namespace detail

inline std::vector<std::uint8_t> Write(const Module& m) {
  using namespace detail;
  constexpr int kTrackerVersion = 0x0214;
  constexpr size_t kSampleDataPointerAt = 0x48;  // within the 80-byte sample header
  constexpr int kFlagStereo = 1;
  constexpr int kFlagLinearSlides = 8;

  std::vector<int> orders = m.orders;
  orders.push_back(kOrderEnd);

  std::vector<std::uint8_t> out;
  out.insert(out.end(), {'I', 'M', 'P', 'M'});
  PutText(out, m.name, 26);
  Put8(out, 4);   // row highlight: beat
  Put8(out, 16);  // row highlight: bar
  Put16(out, static_cast<int>(orders.size()));
  Put16(out, 0);  // no instruments: sample mode
  Put16(out, static_cast<int>(m.samples.size()));
  Put16(out, static_cast<int>(m.patterns.size()));
  Put16(out, kTrackerVersion);
  Put16(out, kTrackerVersion);
  Put16(out, kFlagStereo | kFlagLinearSlides);
  Put16(out, 0);  // no message, no edit history
  Put8(out, m.globalVolume);
  Put8(out, m.mixVolume);
  Put8(out, m.initialSpeed);
  Put8(out, m.initialTempo);
  Put8(out, m.separation);
  Put8(out, 0);   // pitch wheel depth
  Put16(out, 0);  // message length
  Put32(out, 0);  // message offset
  Put32(out, 0);  // reserved
  for (int ch = 0; ch < kMaxChannels; ++ch) {
    // Channels the song does not use are disabled (pan + 128).
    Put8(out, ch < static_cast<int>(m.channelPan.size()) ? m.channelPan[static_cast<size_t>(ch)] : 32 + 128);
  }
  for (int ch = 0; ch < kMaxChannels; ++ch) Put8(out, 64);
  for (int o : orders) Put8(out, o);

  const size_t sampleTable = out.size();
  out.resize(out.size() + 4 * m.samples.size());
  const size_t patternTable = out.size();
  out.resize(out.size() + 4 * m.patterns.size());

  std::vector<size_t> sampleHeaderAt;
  for (const Sample& s : m.samples) {
    sampleHeaderAt.push_back(out.size());
    out.insert(out.end(), {'I', 'M', 'P', 'S'});
    PutText(out, s.name, 12);
    Put8(out, 0);
    Put8(out, s.globalVolume);
    Put8(out, 1 | 2 | (s.loop ? 16 : 0));  // data present, 16-bit, loop
    Put8(out, s.defaultVolume);
    PutText(out, s.name, 26);
    Put8(out, 1);  // signed samples
    Put8(out, 32);  // default pan unused
    Put32(out, static_cast<std::uint32_t>(s.data.size()));
    Put32(out, s.loop ? s.loopBegin : 0);
    Put32(out, s.loop ? s.loopEnd : 0);
    Put32(out, static_cast<std::uint32_t>(s.c5Speed));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);  // data pointer, patched below
    Put8(out, s.vibratoSpeed);
    Put8(out, s.vibratoDepth);
    Put8(out, s.vibratoRate);
    Put8(out, 0);
  }

  for (size_t i = 0; i < m.patterns.size(); ++i) {
    Patch32(out, patternTable + 4 * i, static_cast<std::uint32_t>(out.size()));
    const std::vector<std::uint8_t> packed = PackPattern(m.patterns[i]);
    Put16(out, static_cast<int>(packed.size()));
    Put16(out, m.patterns[i].rows);
    Put32(out, 0);
    out.insert(out.end(), packed.begin(), packed.end());
  }
  for (size_t i = 0; i < m.samples.size(); ++i) {
    Patch32(out, sampleTable + 4 * i, static_cast<std::uint32_t>(sampleHeaderAt[i]));
    Patch32(out, sampleHeaderAt[i] + kSampleDataPointerAt, static_cast<std::uint32_t>(out.size()));
    for (std::int16_t v : m.samples[i].data) Put16(out, static_cast<std::uint16_t>(v));
  }
  return out;
}

}  // namespace itwriter
