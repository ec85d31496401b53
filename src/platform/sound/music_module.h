#pragma once
// A loaded module and the one way both faces' outputs mix it. Opened as
// the bitmaps are (a regular file of at most 64 MiB, checked before
// libopenmpt sees it, nothing logged); silent at the song's end, with no
// fade-out that would already report order 0; mixed in slices of 64
// frames with the order read after each whole slice, so an order change is
// placed to within 1.5 ms at 44.1 kHz and at the same frame on every
// output.
//
// Not locked: a player that mixes on another thread calls Mix under its
// own lock.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/sound/audible_order.h"

struct openmpt_module;

namespace platform {

// The rates a player accepts for the mixer, 8 to 192 kHz.
constexpr bool MixRateSupported(int hz) { return hz >= 8000 && hz <= 192000; }

// The order changes found in one mixed buffer, in frame order.
struct MixedOrderChanges {
  static constexpr std::size_t kMax = 16;
  std::array<OrderChange, kMax> changes{};
  std::size_t count = 0;
};

// Where mixed frames go: interleaved stereo (SDL, the capture) or a left
// and a right plane (Web Audio).
struct StereoBuffer {
  float* left;
  float* right;  // null: interleaved, all in `left`

  static StereoBuffer Interleaved(float* frames) { return {frames, nullptr}; }
  static StereoBuffer Planar(float* left, float* right) { return {left, right}; }
};

class MusicModule {
 public:
  // Null when the file cannot be read or holds no module.
  static std::unique_ptr<MusicModule> Open(const char* file);
  ~MusicModule();
  MusicModule(const MusicModule&) = delete;
  MusicModule& operator=(const MusicModule&) = delete;

  // Back to the song's start. False when the decoder refuses.
  bool Restart();

  // Mixes the next `frames` frames at mixRate into `out`, silence after the
  // song's end, and notes each order change reached, numbered from
  // firstFrame (the frames mixed before this buffer). Returns the frames of
  // song mixed; a decoding fault ends the song like its end does.
  int Mix(int mixRate, StereoBuffer out, int frames, std::int64_t firstFrame, MixedOrderChanges* changes);

  // The order at the newest mixed frame.
  int mixedOrder() const { return mixedOrder_; }
  bool ended() const { return ended_; }

  // The player's: the order answered while the module is not playing.
  int stoppedOrder = 0;

 private:
  explicit MusicModule(openmpt_module* decoded);
  std::size_t ReadSlice(int mixRate, StereoBuffer out, int offset, int frames);

  openmpt_module* module_;
  int mixedOrder_ = 0;
  bool ended_ = false;
};

}  // namespace platform
