#pragma once
// Pictures read back from OpenGL, written as 8-bit RGB PNG files.

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

// `rgb` holds packed rows, bottom row first; the file gets them top first.
// False when the file cannot be written; nothing is left under its name then.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace capture
