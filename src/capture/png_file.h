#pragma once
// PNG pictures of the capture's frames (RGB, rows bottom first as OpenGL
// reads them back).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace capture {

// The picture on an open stream; false when any write failed.
bool WritePng(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& rgb);

// A picture file of the capture's own at `path`, made, or replaced when a
// regular file is there; a device, a pipe or a link under that name is
// left alone and the write fails. A picture that could not be written
// whole is removed again.
bool WritePngFile(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace capture
