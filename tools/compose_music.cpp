// Composes the demo's music, "ru-rudad.it": synthesizes its samples, writes
// its sixteen patterns from the song description below, with a fixed mixing
// volume under which the rendered song peaks just under full scale.
//
// Usage: compose_music [output.it]   (default: assets/ru-rudad.it)
//
// The song is in A minor at 120 beats per minute, 16 rows to a bar and four
// bars to an order, so every order lasts exactly 8 s and order 15 (the outro,
// whose arrival ends the demo) begins at 120 s. Same input, same bytes.

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "it_module_writer.h"

namespace {

constexpr int kTempoBpm = 120;
constexpr int kTicksPerRow = 6;  // with 120 BPM: 125 ms per row, a 16th note
constexpr int kRowsPerBar = 16;
constexpr int kBarsPerOrder = 4;
constexpr int kRowsPerOrder = kRowsPerBar * kBarsPerOrder;
constexpr int kChannels = 8;

constexpr int kDrumRateHz = 44100;
// Tonal samples hold exactly 256 samples per cycle of their C-5, so every
// harmonic is periodic in whole samples and loops close without a click.
constexpr int kCycleSamples = 256;
constexpr double kMiddleCHz = 261.6255653;
const int kTonalRateHz = static_cast<int>(std::lround(kMiddleCHz * kCycleSamples));

constexpr int kRenderRateHz = 44100;
// The module's mixing volume (0..128): part of the song, never fitted to the
// installed player's rendering, so every system writes the same bytes. With
// it the song peaks about 1 dB under full scale (libopenmpt 0.6 and 0.7).
constexpr int kMixVolume = 85;
constexpr double kPi = 3.14159265358979323846;

// Channels, left to right in the pattern.
enum Channel { kKickCh, kSnareCh, kHatCh, kBassCh, kPadCh, kArpCh, kLeadCh, kFxCh };
// Pan per channel, 0 (left) .. 64 (right).
const std::vector<int> kChannelPan = {32, 30, 40, 32, 22, 44, 32, 12};

// Sample numbers as the patterns refer to them.
enum SampleId {
  kKick = 1, kSnare, kClap, kClosedHat, kOpenHat, kCrash, kBass, kPadMinor, kPadMajor, kPluck, kLead
};

// ---------------------------------------------------------------- synthesis

class Noise {
 public:
  double Next() {  // uniform in [-1, 1)
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 52) - 1.0;
  }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

std::vector<std::int16_t> ToPcm(const std::vector<double>& wave, double peak = 0.9) {
  double maxAbs = 1e-9;
  for (double v : wave) maxAbs = std::max(maxAbs, std::fabs(v));
  std::vector<std::int16_t> pcm(wave.size());
  for (size_t i = 0; i < wave.size(); ++i) {
    pcm[i] = static_cast<std::int16_t>(std::lround(wave[i] / maxAbs * peak * 32767.0));
  }
  return pcm;
}

itwriter::Sample Drum(const char* name, std::vector<double> wave) {
  // A few milliseconds of fade at the end so a one-shot never ends on a step.
  const size_t fade = std::min<size_t>(wave.size(), kDrumRateHz / 200);
  for (size_t i = 0; i < fade; ++i) wave[wave.size() - 1 - i] *= static_cast<double>(i) / fade;
  itwriter::Sample s;
  s.name = name;
  s.data = ToPcm(wave);
  s.c5Speed = kDrumRateHz;
  return s;
}

itwriter::Sample MakeKick() {
  const int n = kDrumRateHz * 45 / 100;
  std::vector<double> w(n);
  double phase = 0;
  Noise noise;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kDrumRateHz;
    const double freq = 46.0 + 120.0 * std::exp(-t / 0.028);
    phase += 2 * kPi * freq / kDrumRateHz;
    const double body = std::sin(phase) * std::exp(-t / 0.22);
    const double click = noise.Next() * 0.35 * std::exp(-t / 0.002);
    w[i] = std::tanh(1.6 * (body + click));
  }
  return Drum("kick", w);
}

// One-pole high-pass; keeps noise bright.
std::vector<double> HighPass(std::vector<double> w, double coefficient) {
  double prevIn = 0, prevOut = 0;
  for (double& v : w) {
    const double out = coefficient * (prevOut + v - prevIn);
    prevIn = v;
    prevOut = out;
    v = out;
  }
  return w;
}

std::vector<double> LowPass(std::vector<double> w, double coefficient) {
  double state = 0;
  for (double& v : w) {
    state += coefficient * (v - state);
    v = state;
  }
  return w;
}

// Band-limited hiss for the snare and the clap.
std::vector<double> Hiss(int n, double highPass, double lowPass) {
  Noise noise;
  std::vector<double> hiss(static_cast<size_t>(n));
  for (double& v : hiss) v = noise.Next();
  return LowPass(HighPass(hiss, highPass), lowPass);
}

itwriter::Sample MakeSnare() {
  const int n = kDrumRateHz * 3 / 10;
  const std::vector<double> hiss = Hiss(n, 0.85, 0.5);
  std::vector<double> w(n);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kDrumRateHz;
    phase += 2 * kPi * 185.0 * (1 + 0.4 * std::exp(-t / 0.01)) / kDrumRateHz;
    w[i] = 0.6 * std::sin(phase) * std::exp(-t / 0.05) + 0.9 * hiss[i] * std::exp(-t / 0.09);
  }
  return Drum("snare", w);
}

itwriter::Sample MakeClap() {
  const int n = kDrumRateHz * 3 / 10;
  const std::vector<double> hiss = Hiss(n, 0.7, 0.35);
  std::vector<double> w(n);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kDrumRateHz;
    double env = 0.55 * std::exp(-std::max(0.0, t - 0.022) / 0.11) * (t >= 0.022);
    for (double burst : {0.0, 0.009, 0.018}) {
      if (t >= burst) env += std::exp(-(t - burst) / 0.006);
    }
    w[i] = hiss[i] * env;
  }
  return Drum("clap", w);
}

// Metallic noise for hats and the crash: square waves at clashing
// frequencies plus hiss, high-passed twice.
std::vector<double> Metal(int n, double hissShare) {
  static const double kFreqs[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
  Noise noise;
  std::vector<double> w(n);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kDrumRateHz;
    double metal = 0;
    for (double f : kFreqs) metal += std::sin(2 * kPi * f * 2.7 * t) > 0 ? 1 : -1;
    w[i] = (1 - hissShare) * metal / 6 + hissShare * noise.Next();
  }
  return HighPass(HighPass(w, 0.6), 0.6);
}

itwriter::Sample MakeHat(const char* name, double seconds, double decay) {
  const int n = static_cast<int>(kDrumRateHz * seconds);
  std::vector<double> w = Metal(n, 0.6);
  for (int i = 0; i < n; ++i) w[i] *= std::exp(-static_cast<double>(i) / kDrumRateHz / decay);
  return Drum(name, w);
}

itwriter::Sample MakeCrash() {
  const int n = kDrumRateHz * 2;
  std::vector<double> w = Metal(n, 0.75);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kDrumRateHz;
    w[i] *= std::exp(-t / 0.55) * std::min(1.0, t / 0.002);
  }
  return Drum("crash", LowPass(w, 0.7));
}

// A voice of a tonal sample: its frequency as whole cycles per loop, so the
// loop holds an exact number of periods of every voice.
struct Voice {
  int cyclesPerLoop;
  double level;
  double phase;
};

struct Tone {
  const char* name;
  int loopCycles;                  // loop length in periods of C-5
  double loopStartSeconds;         // envelopes are constant from here on
  int harmonics;
  std::function<double(int harmonic, double t)> harmonicLevel;
  std::function<double(double t)> amplitude;
  bool loop = true;
  double lengthSeconds = 0;        // for one-shots
};

itwriter::Sample Synthesize(const Tone& tone, const std::vector<Voice>& voices) {
  const int loopLength = tone.loopCycles * kCycleSamples;
  const int loopStart =
      static_cast<int>(std::ceil(tone.loopStartSeconds * kTonalRateHz / kCycleSamples)) * kCycleSamples;
  const int length = tone.loop ? loopStart + loopLength
                               : static_cast<int>(tone.lengthSeconds * kTonalRateHz);
  std::vector<double> w(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) {
    const int clampedI = tone.loop ? std::min(i, loopStart) : i;
    const double t = static_cast<double>(clampedI) / kTonalRateHz;
    const double amp = tone.amplitude(t);
    double v = 0;
    for (const Voice& voice : voices) {
      const double cyclesPerSample = static_cast<double>(voice.cyclesPerLoop) / loopLength;
      for (int h = 1; h <= tone.harmonics; ++h) {
        const double level = tone.harmonicLevel(h, t);
        if (level < 1e-4) continue;
        v += voice.level * level * std::sin(2 * kPi * h * cyclesPerSample * i + voice.phase * h);
      }
    }
    w[static_cast<size_t>(i)] = amp * v;
  }
  if (!tone.loop) {
    const size_t fade = std::min<size_t>(w.size(), kTonalRateHz / 100);
    for (size_t i = 0; i < fade; ++i) w[w.size() - 1 - i] *= static_cast<double>(i) / fade;
  }
  itwriter::Sample s;
  s.name = tone.name;
  s.data = ToPcm(w);
  s.c5Speed = kTonalRateHz;
  s.loop = tone.loop;
  s.loopBegin = static_cast<std::uint32_t>(loopStart);
  s.loopEnd = static_cast<std::uint32_t>(loopStart + loopLength);
  return s;
}

itwriter::Sample MakeBass() {
  Tone tone{"bass", 16, 0.3, 40,
            [](int h, double t) {
              // A filter that closes after the pluck: high harmonics die first.
              const double closing = 0.12 + 0.3 * std::min(1.0, t / 0.25);
              return std::exp(-(h - 1) * closing) / h;
            },
            [](double t) { return std::min(1.0, t / 0.003) * (0.6 + 0.4 * std::exp(-t / 0.12)); }};
  itwriter::Sample s = Synthesize(tone, {{16, 1.0, 0.0}, {8, 0.5, 0.0}});  // plus a sub-octave
  return s;
}

itwriter::Sample MakePad(bool minor) {
  // Just-intonation triad, each tone doubled one cycle per loop sharp for a
  // slow chorus (about 2 Hz of beating at C-5).
  constexpr int kLoopCycles = 120;
  const int third = minor ? 144 : 150;  // 6/5 or 5/4 of 120
  const int fifth = 180;                // 3/2
  std::vector<Voice> voices;
  double phase = 0.3;
  for (int cycles : {kLoopCycles, third, fifth}) {
    voices.push_back({cycles, 1.0, phase});
    voices.push_back({cycles + 1, 0.8, phase * 2.1 + 1.0});
    phase += 1.7;
  }
  voices.push_back({kLoopCycles / 2, 0.7, 0.9});  // root an octave down
  Tone tone{minor ? "pad minor" : "pad major", kLoopCycles, 0.35, 14,
            [](int h, double) { return std::exp(-(h - 1) / 3.5) / h; },
            [](double t) {
              const double x = std::min(1.0, t / 0.35);
              return x * x * (3 - 2 * x);
            }};
  return Synthesize(tone, voices);
}

itwriter::Sample MakePluck() {
  Tone tone{"pluck", 1, 0, 20,
            [](int h, double t) {
              if (h % 2 == 0) return 0.35 * std::exp(-(h - 1) * (0.1 + t * 2.0)) / h;
              return std::exp(-(h - 1) * (0.08 + t * 1.5)) / h;
            },
            [](double t) { return std::min(1.0, t / 0.002) * std::exp(-t / 0.16); }, false, 0.6};
  return Synthesize(tone, {{1, 1.0, 0.0}});
}

itwriter::Sample MakeLead() {
  Tone tone{"lead", 128, 0.4, 16,
            [](int h, double t) {
              const double bright = 0.09 + 0.08 * std::min(1.0, t / 0.4);
              return std::exp(-(h - 1) * bright) / std::pow(h, 1.1);
            },
            [](double t) { return std::min(1.0, t / 0.01) * (0.75 + 0.25 * std::exp(-t / 0.15)); }};
  itwriter::Sample s = Synthesize(tone, {{128, 1.0, 0.0}, {129, 0.6, 1.3}, {127, 0.4, 2.1}});
  s.vibratoSpeed = 12;
  s.vibratoDepth = 6;
  s.vibratoRate = 24;  // the vibrato fades in after the note starts
  return s;
}

// ------------------------------------------------------------ song notation

// "A4", "C#5", "Bb3" to the tracker's note number (C-5 = 60 plays C5Speed,
// so scientific C4 is note 60: middle C).
int NoteNumber(const std::string& name) {
  static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::runtime_error("bad note " + name);
  int n = kSemitone[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') ++n, ++i;
  else if (name[i] == 'b') --n, ++i;
  return n + 12 * (std::stoi(name.substr(i)) + 1);
}

struct Chord {
  int root;  // pitch class 0..11
  bool minor;
};

Chord ParseChord(const std::string& name) {
  Chord c{NoteNumber(name.substr(0, name.size() - (name.back() == 'm' ? 1 : 0)) + "4") % 12,
          name.back() == 'm'};
  return c;
}

std::vector<Chord> Progression(const std::string& text) {
  std::istringstream in(text);
  std::vector<Chord> chords;
  for (std::string name; in >> name;) chords.push_back(ParseChord(name));
  if (chords.size() != kBarsPerOrder) throw std::runtime_error("a progression has four bars: " + text);
  return chords;
}

// Lowest note of that pitch class at or above `floor`.
int Above(int pitchClass, int floor) { return floor + ((pitchClass - floor) % 12 + 12) % 12; }

// One order's pattern, written channel by channel.
class Order {
 public:
  Order() : pattern_(kRowsPerOrder, kChannels) {}

  void Note(int ch, int row, int note, int sample, int volume) {
    if (row < 0 || row >= kRowsPerOrder) return;
    itwriter::Cell& c = pattern_.at(row, ch);
    c.note = note;
    c.sample = sample;
    c.volume = volume;
  }
  void Cut(int ch, int row) {
    if (row < 0 || row >= kRowsPerOrder) return;
    itwriter::Cell& c = pattern_.at(row, ch);
    if (c.note == itwriter::kNoValue) c.note = itwriter::kNoteCut;
  }
  void Volume(int ch, int row, int volume) {
    if (row < 0 || row >= kRowsPerOrder) return;
    pattern_.at(row, ch).volume = volume;
  }

  // Drum steps, one character per row from `firstRow`: x loud, o medium,
  // - ghost, . rest; spaces and bars are for the eye only.
  void Steps(int ch, int sample, int loudest, const std::string& steps, int firstRow = 0) {
    int row = firstRow;
    for (char c : steps) {
      if (c == ' ' || c == '|') continue;
      if (c == 'x') Note(ch, row, 60, sample, loudest);
      if (c == 'o') Note(ch, row, 60, sample, loudest * 6 / 10);
      if (c == '-') Note(ch, row, 60, sample, loudest * 3 / 10);
      ++row;
    }
  }

  // A line of "note:rows" tokens ("E5:3 r:2 ..."), r for a rest. Sustained
  // samples are cut where a rest begins.
  void Line(int ch, int sample, int volume, const std::string& tokens, int firstRow = 0, int transpose = 0) {
    std::istringstream in(tokens);
    int row = firstRow;
    for (std::string token; in >> token;) {
      if (token == "|") continue;
      const size_t colon = token.find(':');
      const std::string pitch = token.substr(0, colon);
      const int rows = colon == std::string::npos ? 1 : std::stoi(token.substr(colon + 1));
      if (pitch == "r") Cut(ch, row);
      else Note(ch, row, NoteNumber(pitch) + transpose, sample, volume);
      row += rows;
    }
    Cut(ch, row);
  }

  // A delayed, quieter copy of a channel on the FX channel.
  // Echoes landing before `fromRow` are left out, so a crash there rings.
  void Echo(int from, int delayRows, int percent, int fromRow = 0) {
    for (int row = kRowsPerOrder - 1 - delayRows; row + delayRows >= fromRow && row >= 0; --row) {
      const itwriter::Cell& c = pattern_.at(row, from);
      itwriter::Cell& e = pattern_.at(row + delayRows, kFxCh);
      if (c.note == itwriter::kNoValue || e.note != itwriter::kNoValue) continue;
      e.note = c.note;
      if (c.note < 120) {
        e.sample = c.sample;
        e.volume = c.volume * percent / 100;
      }
    }
  }

  void Tempo() {  // states the speed in the first order, for players that start mid-song
    itwriter::Cell& c = pattern_.at(0, kFxCh);
    c.effect = itwriter::EffectLetter('T');
    c.effectParam = kTempoBpm;
  }

  const itwriter::Pattern& pattern() const { return pattern_; }

 private:
  itwriter::Pattern pattern_;
};

// ------------------------------------------------------------- the parts

const char* const kFourOnTheFloor = "x...x...x...x...";
const char* const kBackbeat = "....x.......x...";
const char* const kOffbeatHats = "..x...x...x...x.";
const char* const kBusyHats = "-.o.-.o.-.o.-.ox";

// The hook, over Am F C G: a 3+3+2 figure that answers itself.
const char* const kHook =
    "E5:3 E5:3 D5:2 C5:4 D5:2 E5:2 | F5:3 E5:3 C5:2 A4:6 C5:2 | "
    "G5:3 E5:3 C5:2 E5:4 D5:2 C5:2 | D5:6 B4:2 G4:4 B4:2 D5:2";
// The answer, higher and longer.
const char* const kAnswer =
    "A5:2 G5:2 E5:4 C5:2 D5:2 E5:4 | C6:4 A5:4 F5:4 A5:4 | "
    "G5:2 E5:2 G5:4 C6:4 B5:2 G5:2 | B5:8 A5:4 G5:2 B5:2";
// Breakdown melody over Dm F C E: long notes, a leading tone at the end.
const char* const kLament = "A4:16 | C5:12 A4:4 | E5:14 D5:2 | G#4:8 B4:8";

void Pad(Order& o, const std::vector<Chord>& chords, int volume) {
  for (int bar = 0; bar < kBarsPerOrder; ++bar) {
    const Chord& c = chords[static_cast<size_t>(bar)];
    o.Note(kPadCh, bar * kRowsPerBar, Above(c.root, NoteNumber("F3")), c.minor ? kPadMinor : kPadMajor, volume);
  }
}

enum class BassStyle { Hold, Offbeat, Groove, Funk };

void Bass(Order& o, const std::vector<Chord>& chords, BassStyle style, int volume, int fromBar = 0) {
  // Rows in the bar and semitones above the root.
  struct Step {
    int row;
    int interval;
  };
  static const std::vector<Step> kHold = {{0, 0}};
  static const std::vector<Step> kOffbeat = {{2, 0}, {6, 0}, {10, 0}, {14, 12}};
  static const std::vector<Step> kGroove = {{0, 0}, {3, 0}, {6, 12}, {8, 0}, {11, 7}, {14, 12}};
  static const std::vector<Step> kFunk = {{0, 0}, {3, 12}, {4, 0}, {7, 10}, {8, 12}, {10, 0}, {12, 12}, {14, 7}};
  const std::vector<Step>& steps = style == BassStyle::Hold      ? kHold
                                   : style == BassStyle::Offbeat ? kOffbeat
                                   : style == BassStyle::Groove  ? kGroove
                                                                 : kFunk;
  for (int bar = fromBar; bar < kBarsPerOrder; ++bar) {
    const int root = Above(chords[static_cast<size_t>(bar)].root, NoteNumber("E2"));
    for (const Step& s : steps) {
      const bool accent = s.row % 4 == 0;
      o.Note(kBassCh, bar * kRowsPerBar + s.row, root + s.interval, kBass, accent ? volume : volume * 8 / 10);
    }
  }
}

void Arp(Order& o, const std::vector<Chord>& chords, int volume, int fromBar = 0) {
  static const int kPattern[kRowsPerBar] = {0, 2, 3, 2, 4, 2, 3, 1, 0, 2, 3, 2, 4, 3, 2, 1};
  for (int bar = fromBar; bar < kBarsPerOrder; ++bar) {
    const Chord& c = chords[static_cast<size_t>(bar)];
    const int root = Above(c.root, NoteNumber("G#4"));
    const int tones[] = {root, root + (c.minor ? 3 : 4), root + 7, root + 12, root + (c.minor ? 15 : 16)};
    for (int step = 0; step < kRowsPerBar; ++step) {
      const int v = step % 4 == 0 ? volume : volume * 7 / 10;
      o.Note(kArpCh, bar * kRowsPerBar + step, tones[kPattern[step]], kPluck, v);
    }
  }
}

// Snare roll over the last bar: eighths, then sixteenths, swelling.
void Roll(Order& o, int bar, int loudest) {
  for (int step = 0; step < kRowsPerBar; ++step) {
    if (step < 8 && step % 2 == 1) continue;
    const int volume = 12 + (loudest - 12) * step / (kRowsPerBar - 1);
    o.Note(kSnareCh, bar * kRowsPerBar + step, 60, kSnare, volume);
  }
}

void Crash(Order& o) { o.Note(kFxCh, 0, 60, kCrash, 40); }

void FullBeat(Order& o, int toBar = kBarsPerOrder) {
  for (int bar = 0; bar < toBar; ++bar) {
    o.Steps(kKickCh, kKick, 64, kFourOnTheFloor, bar * kRowsPerBar);
    o.Steps(kSnareCh, kClap, 44, kBackbeat, bar * kRowsPerBar);
    o.Steps(kHatCh, kClosedHat, 26, bar % 2 ? kBusyHats : kOffbeatHats, bar * kRowsPerBar);
  }
}

// ------------------------------------------------------------- the song

const std::vector<Chord> kMain = Progression("Am F C G");
const std::vector<Chord> kBreak = Progression("Dm F C E");

// Each order, as a viewer meets it; the scenes are the demo's.
Order Intro() {  // order 0: the flying title
  Order o;
  Pad(o, kMain, 24);
  for (int row = 4; row < kRowsPerOrder; row += 4) o.Volume(kPadCh, row, 24 + row / 3);
  Arp(o, kMain, 18, 1);
  Bass(o, kMain, BassStyle::Hold, 40, 2);
  Roll(o, 3, 40);
  o.Tempo();
  return o;
}

Order FirstDrop() {  // order 1: the first formation
  Order o;
  FullBeat(o);
  Crash(o);
  Pad(o, kMain, 30);
  Bass(o, kMain, BassStyle::Offbeat, 50);
  Arp(o, kMain, 20);
  return o;
}

Order Verse(const char* melody, int leadVolume, bool buildAtEnd) {
  Order o;
  for (int bar = 0; bar < kBarsPerOrder; ++bar) {
    o.Steps(kKickCh, kKick, 60, bar < 3 || !buildAtEnd ? "x.........x....." : kFourOnTheFloor, bar * kRowsPerBar);
    o.Steps(kHatCh, kClosedHat, 24, kBusyHats, bar * kRowsPerBar);
    if (bar < 3 || !buildAtEnd) o.Steps(kSnareCh, kClap, 36, kBackbeat, bar * kRowsPerBar);
  }
  if (buildAtEnd) Roll(o, 3, 44);
  Bass(o, kMain, BassStyle::Groove, 48);
  Arp(o, kMain, 16);
  if (melody != nullptr) {
    o.Line(kLeadCh, kLead, leadVolume, melody);
    o.Echo(kLeadCh, 3, 35);
  }
  return o;
}

// How a drop varies from the plain one.
struct DropStyle {
  int transpose = 0;     // of the melody
  bool crash = true;     // on the downbeat
  bool fill = false;     // snare fill leading into the next order
  bool doubled = false;  // the FX channel doubles the lead an octave down instead of echoing it
  bool openHats = false; // open hats on the offbeats as well

  DropStyle OctaveUp() const { return With(&DropStyle::transpose, 12); }
  DropStyle NoCrash() const { return With(&DropStyle::crash, false); }
  DropStyle Fill() const { return With(&DropStyle::fill, true); }
  DropStyle Doubled() const { return With(&DropStyle::doubled, true); }
  DropStyle OpenHats() const { return With(&DropStyle::openHats, true); }

 private:
  template <typename T>
  DropStyle With(T DropStyle::*field, T value) const {
    DropStyle copy = *this;
    copy.*field = value;
    return copy;
  }
};
const DropStyle kPlain;

Order Drop(const char* melody, DropStyle style) {
  Order o;
  FullBeat(o);
  Pad(o, kMain, 28);
  Bass(o, kMain, BassStyle::Offbeat, 50);
  Arp(o, kMain, 18);
  o.Line(kLeadCh, kLead, 38, melody, 0, style.transpose);
  if (style.crash) Crash(o);
  if (style.doubled) {
    o.Line(kFxCh, kLead, 26, melody, 0, style.transpose - 12);
  } else {
    o.Echo(kLeadCh, 3, 35, style.crash ? kRowsPerBar : 0);
  }
  if (style.openHats) {
    for (int bar = 0; bar < kBarsPerOrder; ++bar) o.Steps(kHatCh, kOpenHat, 20, "..x...x...x...x.", bar * kRowsPerBar);
  }
  if (style.fill) o.Steps(kSnareCh, kSnare, 44, "-o-ox-xox", kRowsPerOrder - 9);
  return o;
}

Order Funk() {  // order 6: "Napster funk itj!"
  Order o;
  for (int bar = 0; bar < kBarsPerOrder; ++bar) {
    o.Steps(kKickCh, kKick, 62, "x.....x...x.....", bar * kRowsPerBar);
    if (bar < 3) o.Steps(kSnareCh, kClap, 44, "....x.......x..-", bar * kRowsPerBar);
    o.Steps(kHatCh, kOpenHat, 22, "..x...x...x...x.", bar * kRowsPerBar);
  }
  Roll(o, 3, 44);
  Bass(o, kMain, BassStyle::Funk, 52);
  // Short chord stabs on the offbeats instead of a held pad.
  for (int bar = 0; bar < kBarsPerOrder; ++bar) {
    const Chord& c = kMain[static_cast<size_t>(bar)];
    for (int row : {2, 7, 10}) {
      o.Note(kPadCh, bar * kRowsPerBar + row, Above(c.root, NoteNumber("F3")), c.minor ? kPadMinor : kPadMajor, 34);
      o.Cut(kPadCh, bar * kRowsPerBar + row + 2);
    }
  }
  return o;
}

Order Breakdown() {  // order 8: the spinning cube, drums out
  Order o;
  Pad(o, kBreak, 34);
  Bass(o, kBreak, BassStyle::Hold, 40);
  o.Line(kLeadCh, kLead, 30, kLament);
  o.Echo(kLeadCh, 6, 40);
  for (int bar = 0; bar < kBarsPerOrder; ++bar) {
    const Chord& c = kBreak[static_cast<size_t>(bar)];
    const int root = Above(c.root, NoteNumber("G#4"));
    for (int row : {0, 6, 12}) o.Note(kArpCh, bar * kRowsPerBar + row, root + 12, kPluck, 14);
  }
  return o;
}

Order Build() {  // order 9: the beat comes back and rises
  Order o;
  Pad(o, kMain, 30);
  Arp(o, kMain, 16);
  Bass(o, kMain, BassStyle::Offbeat, 44, 1);
  for (int bar = 0; bar < kBarsPerOrder; ++bar) {
    o.Steps(kKickCh, kKick, 40 + bar * 7, kFourOnTheFloor, bar * kRowsPerBar);
    if (bar >= 1) o.Steps(kHatCh, kClosedHat, 18 + bar * 3, kOffbeatHats, bar * kRowsPerBar);
  }
  // Eighth snares over bars 1-2, sixteenths over bar 3, swelling.
  for (int row = kRowsPerBar; row < kRowsPerOrder; ++row) {
    if (row < 3 * kRowsPerBar && row % 2 == 1) continue;
    o.Note(kSnareCh, row, 60, kSnare, 10 + 34 * (row - kRowsPerBar) / (kRowsPerOrder - kRowsPerBar));
  }
  return o;
}

Order Outro() {  // order 15: its arrival ends the demo; the file rings out
  Order o;
  Pad(o, Progression("Am F G Am"), 34);
  for (int row = 2; row < kRowsPerOrder; row += 2) o.Volume(kPadCh, row, 34 - 34 * row / kRowsPerOrder);
  o.Steps(kKickCh, kKick, 60, "x...............");
  Crash(o);
  Bass(o, Progression("Am F G Am"), BassStyle::Hold, 44);
  for (int row = 4; row < kRowsPerOrder; row += 4) o.Volume(kBassCh, row, 44 - 44 * row / kRowsPerOrder);
  o.Line(kLeadCh, kLead, 30, "E5:3 E5:3 D5:2 C5:8 | A4:16 | r:32");
  o.Echo(kLeadCh, 3, 35, kRowsPerBar);
  return o;
}

std::vector<Order> Song() {
  std::vector<Order> orders;
  orders.push_back(Intro());                                    // 0  title flies in
  orders.push_back(FirstDrop());                                // 1  formation
  orders.push_back(Verse(nullptr, 0, true));                    // 2  "p1ks zo blir gal" and cube
  orders.push_back(Drop(kHook, kPlain));                            // 3  formation
  orders.push_back(Verse(kAnswer, 26, true));                   // 4  tumbling cube
  orders.push_back(Drop(kHook, kPlain.OctaveUp().Fill()));  // 5  formation
  orders.push_back(Funk());                                     // 6  "Napster funk itj!"
  orders.push_back(Drop(kAnswer, kPlain.Fill()));              // 7  formation
  orders.push_back(Breakdown());                                // 8  spinning cube
  orders.push_back(Build());                                    // 9  formation
  orders.push_back(Drop(kHook, kPlain));                            // 10 "Skulle vært på hytten"
  orders.push_back(Drop(kAnswer, kPlain.NoCrash().Fill()));  // 11 formation
  orders.push_back(Drop(kHook, kPlain.OctaveUp().Doubled().OpenHats()));  // 12 credits: code
  orders.push_back(Verse(kHook, 34, true));                     // 13 formation, last build
  orders.push_back(Drop(kAnswer, kPlain.Fill().Doubled().OpenHats()));  // 14 credits: music
  orders.push_back(Outro());                        // 15 the end
  return orders;
}

// ---------------------------------------------------------------- output

double RenderedPeak(const std::vector<std::uint8_t>& file) {
  openmpt::module mod(file);
  std::vector<float> buffer(2 * 4096);
  double peak = 0;
  for (;;) {
    const size_t frames = mod.read_interleaved_stereo(kRenderRateHz, 4096, buffer.data());
    if (frames == 0) break;
    for (size_t i = 0; i < 2 * frames; ++i) peak = std::max(peak, static_cast<double>(std::fabs(buffer[i])));
  }
  return peak;
}

itwriter::Module BuildModule() {
  itwriter::Module m;
  m.name = "ru-rudad";
  m.initialSpeed = kTicksPerRow;
  m.initialTempo = kTempoBpm;
  m.channelPan = kChannelPan;
  m.samples = {MakeKick(),          MakeSnare(),          MakeClap(),     MakeHat("closed hat", 0.09, 0.022),
               MakeHat("open hat", 0.4, 0.11), MakeCrash(), MakeBass(), MakePad(true),
               MakePad(false),      MakePluck(),          MakeLead()};
  int index = 0;
  for (Order& o : Song()) {
    // A melody of the previous order ends here, unless this one goes on.
    o.Cut(kLeadCh, 0);
    o.Cut(kFxCh, 0);
    m.patterns.push_back(o.pattern());
    m.orders.push_back(index++);
  }
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "assets/ru-rudad.it";
  try {
    itwriter::Module m = BuildModule();
    m.mixVolume = kMixVolume;
    const std::vector<std::uint8_t> file = itwriter::Write(m);
    const double peak = RenderedPeak(file);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
    std::printf("%s: %zu bytes, mixing volume %d, peak %.2f dBFS\n", path.c_str(), file.size(), m.mixVolume,
                20.0 * std::log10(peak));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "compose_music: %s\n", e.what());
    return 1;
  }
  return 0;
}
