// Damaged module files: the completeness check must never read outside the
// data, and what it lets through must load or fail cleanly in libopenmpt.

#include <libopenmpt/libopenmpt.hpp>

#include <cstddef>
#include <cstdint>
#include <ostream>

#include "platform/sound/module_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!platform::ModuleDataComplete(data, size)) return 0;
  try {
    std::ostream discard(nullptr);
    openmpt::module mod(data, size, discard);
    float frames[2 * 256];
    mod.read_interleaved_stereo(44100, 256, frames);
  } catch (...) {
  }
  return 0;
}
