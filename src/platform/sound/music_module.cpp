/*
 * Wraps one libopenmpt module. Open reads and checks the file, then decodes it from memory. Mix
 * fills a caller's buffer in slices of at most 64 frames, records the order whenever a whole slice
 * leaves it changed, and pads with silence once the song has ended. Restart rewinds the module and
 * clears the ended flag, so Mix can play the song again.
 */
#include "platform/sound/music_module.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>

#include "platform/bitmap/read_only_file.h"
#include "platform/sound/module_file_check.h"

namespace platform {
namespace {

// 64 << 20 is 64 MiB, the largest file Open accepts.
constexpr std::size_t kMaxModuleBytes = 64 << 20;
constexpr int kOrderSliceFrames = 64;
constexpr int kChannels = 2;

}  // namespace

std::unique_ptr<MusicModule> MusicModule::Open(const char* file) {
  if (file == nullptr) return nullptr;
  // A named pipe or a device in the module's place is a load failure, not
  // a wait for a writer.
  ReadOnlyFile data;
  if (!data.Open(file, kMaxModuleBytes) || !ModuleDataComplete(data.Data(), data.Size())) return nullptr;
  openmpt_module* decoded =
      openmpt_module_create_from_memory2(data.Data(), data.Size(), &openmpt_log_func_silent, nullptr,
                                         &openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
  if (decoded == nullptr) return nullptr;
  // With "stop", the decoder ends the song instead of looping, so the final ReadSlice comes back
  // short and Mix sets ended_.
  openmpt_module_ctl_set_text(decoded, "play.at_end", "stop");
  return std::unique_ptr<MusicModule>(new MusicModule(decoded));
}

// mixedOrder_ starts at whatever order the decoder reports before any frame is mixed.
MusicModule::MusicModule(openmpt_module* decoded)
    : module_(decoded), mixedOrder_(openmpt_module_get_current_order(decoded)) {}

MusicModule::~MusicModule() { openmpt_module_destroy(module_); }

bool MusicModule::Restart() {
  // When the seek fails, ended_ and mixedOrder_ are left as they were.
  if (openmpt_module_set_position_order_row(module_, 0, 0) < 0) return false;
  ended_ = false;
  mixedOrder_ = openmpt_module_get_current_order(module_);
  return true;
}

std::size_t MusicModule::ReadSlice(int mixRate, StereoBuffer out, int offset, int frames) {
  const auto count = static_cast<std::size_t>(frames);
  // Interleaved output has two floats per frame, so the frame at `offset` begins at float 2 *
  // offset.
  if (out.right == nullptr)
    return openmpt_module_read_interleaved_float_stereo(module_, mixRate, count, out.left + kChannels * offset);
  return openmpt_module_read_float_stereo(module_, mixRate, count, out.left + offset, out.right + offset);
}

int MusicModule::Mix(int mixRate, StereoBuffer out, int frames, std::int64_t firstFrame,
                     MixedOrderChanges* changes) {
  int done = 0;
  while (!ended_ && done < frames) {
    // For example, 150 frames are mixed as slices of 64, 64 and 22.
    const int slice = std::min(kOrderSliceFrames, frames - done);
    const auto got = static_cast<int>(ReadSlice(mixRate, out, done, slice));
    // A short read is the end of the song, where the decoder already
    // reports the order it would restart from: not an order heard.
    if (got == slice) {
      const int order = openmpt_module_get_current_order(module_);
      // Once 16 changes have been recorded for this buffer, later changes go unrecorded and
      // mixedOrder_ is not advanced either.
      if (order != mixedOrder_ && changes->count < MixedOrderChanges::kMax) {
        // The change is stamped at this slice's first frame, because `done` has not yet grown by
        // the slice.
        changes->changes[changes->count++] = OrderChange{firstFrame + done, order};
        mixedOrder_ = order;
      }
    }
    done += got;
    // A short slice, even one of zero frames, stops mixing until Restart.
    if (got < slice) ended_ = true;
  }
  // Frames from `done` to `frames` are zeroed, so every call writes the whole buffer, even after
  // the end.
  if (out.right == nullptr) {
    std::fill(out.left + kChannels * done, out.left + kChannels * frames, 0.0f);
  } else {
    std::fill(out.left + done, out.left + frames, 0.0f);
    std::fill(out.right + done, out.right + frames, 0.0f);
  }
  return done;
}

}  // namespace platform
