// Plays a module through libopenmpt's C API as the music player mixes it
// (44100 Hz float stereo in 64-frame slices, silence at the end) and prints
// each order change with its frame and a digest of the mixed samples.
// Built natively and with emscripten alike, so the browser build's
// libopenmpt can be compared with the desktop's byte for byte. Without
// SECONDS it mixes to the module's end.
//   module_digest MODULE [SECONDS]
#include <libopenmpt/libopenmpt.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "fnv1a.h"

namespace {

constexpr int kMixRateHz = 44100;
constexpr int kSliceFrames = 64;
std::vector<char> ReadWhole(const char* path) {
  std::vector<char> data;
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return data;
  char chunk[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + got);
  std::fclose(f);
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s MODULE [SECONDS]\n", argv[0]);
    return 2;
  }
  const std::vector<char> data = ReadWhole(argv[1]);
  if (data.empty()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  openmpt_module* mod = openmpt_module_create_from_memory2(data.data(), data.size(), nullptr, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr, nullptr);
  if (mod == nullptr) {
    std::fprintf(stderr, "libopenmpt cannot load %s\n", argv[1]);
    return 1;
  }
  openmpt_module_ctl_set_text(mod, "play.at_end", "stop");
  std::printf("duration %.3f s\n", openmpt_module_get_duration_seconds(mod));

  const std::int64_t total = argc == 3 ? static_cast<std::int64_t>(std::atof(argv[2]) * kMixRateHz)
                                        : std::numeric_limits<std::int64_t>::max();
  float slice[2 * kSliceFrames];
  std::uint64_t digest = kFnvOffset;
  std::int64_t frame = 0;
  int order = openmpt_module_get_current_order(mod);
  std::printf("order %d at frame 0\n", order);
  while (frame < total) {
    const auto want = static_cast<std::size_t>(total - frame < kSliceFrames ? total - frame : kSliceFrames);
    const std::size_t got = openmpt_module_read_interleaved_float_stereo(mod, kMixRateHz, want, slice);
    digest = Fnv1a(digest, slice, got * 2 * sizeof(float));
    if (got == want && openmpt_module_get_current_order(mod) != order) {
      order = openmpt_module_get_current_order(mod);
      std::printf("order %d at frame %lld\n", order, static_cast<long long>(frame));
    }
    frame += static_cast<std::int64_t>(got);
    if (got < want) break;
  }
  std::printf("mixed %lld frames, digest %016llx\n", static_cast<long long>(frame),
              static_cast<unsigned long long>(digest));
  openmpt_module_destroy(mod);
  return 0;
}
