// The same score as the desktop's, mixed with libopenmpt's C API the way
// the desktop's player mixes: each frame's sound in slices of 64 frames,
// the order read after each whole slice, silence (not a fade) at the end.

#include "platform/sound/order_score.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>

#include "platform/bitmap/read_only_file.h"
#include "platform/sound/module_file_check.h"

namespace platform {
namespace {

constexpr std::size_t kMaxModuleBytes = 64 << 20;

}  // namespace

std::vector<int> ScoreModuleOrders(const char* file, int mixRate, int fps, std::int64_t frames,
                                   int lastOrder) {
  std::vector<int> orders;
  ReadOnlyFile data;
  if (file == nullptr || fps <= 0 || !data.Open(file, kMaxModuleBytes) ||
      !ModuleDataComplete(data.Data(), data.Size()))
    return orders;
  openmpt_module* module =
      openmpt_module_create_from_memory2(data.Data(), data.Size(), &openmpt_log_func_silent, nullptr,
                                         &openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
  if (module == nullptr) return orders;
  openmpt_module_ctl_set_text(module, "play.at_end", "stop");
  int mixedOrder = openmpt_module_get_current_order(module);
  float slice[2 * kScoreSliceFrames];
  bool ended = false;
  for (std::int64_t frame = 0; frame < frames; ++frame) {
    if (mixedOrder == lastOrder) break;
    orders.push_back(mixedOrder);
    const std::int64_t samples = ScoreFrameStart(frame + 1, mixRate, fps) - ScoreFrameStart(frame, mixRate, fps);
    for (std::int64_t done = 0; done < samples && !ended;) {
      const auto want = static_cast<std::size_t>(std::min<std::int64_t>(kScoreSliceFrames, samples - done));
      const std::size_t got = openmpt_module_read_interleaved_float_stereo(module, mixRate, want, slice);
      // A short read is the end of the song: the order it reports then is
      // where it would restart, not one heard.
      if (got == want) {
        mixedOrder = openmpt_module_get_current_order(module);
      } else {
        ended = true;
      }
      done += static_cast<std::int64_t>(got);
    }
  }
  openmpt_module_destroy(module);
  return orders;
}

}  // namespace platform
