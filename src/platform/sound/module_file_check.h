#pragma once
// libopenmpt plays a cut-off Impulse Tracker file without complaint: the
// missing patterns and samples just fall silent. A file that ends before the
// data its own headers declare is damaged, and the player refuses it instead
// (the demo then shows its default scene, as for a missing file).

#include <cstddef>

namespace platform {

// False when `data` is an Impulse Tracker module whose headers point past
// its end. Other formats are left to the decoder and pass.
bool ModuleDataComplete(const unsigned char* data, std::size_t size);

}  // namespace platform
