#pragma once
// The bitmap loader's work once the file is in memory.

#include <cstddef>
#include <cstdint>

#include "image/rgb_image.h"

// Decodes a whole bitmap file held in data[0, size), reading nothing
// outside it. Returns a new image, or null after showing why in one "Error"
// box owned by the focused window.
RgbImage* DecodeBitmapImage(const std::uint8_t* data, std::size_t size);
