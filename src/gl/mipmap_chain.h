#pragma once
// The texels gluBuild2DMipmaps makes of an image of unsigned bytes: the
// image scaled to GLU's power-of-two size with its area-weighted box
// filter, then halved level by level down to 1x1 (2x2 blocks averaged and
// rounded, single rows and columns averaged in pairs), so a texture drawn
// through the layer holds the very bytes the fixed-function path uploads.

#include <cstdint>
#include <vector>

namespace gl11 {

struct MipLevel {
  int width;
  int height;
  std::vector<std::uint8_t> texels;  // rows packed tight, bottom row first
};

// The power of two GLU rounds a side to: the nearest one, halfway cases up.
int GluPowerOfTwo(int value);

// The whole chain, level 0 first. `rowAlignment` is the unpack alignment
// the caller's rows are padded to; `maxSize` the largest side a level 0 may
// have (GLU halves both sides until it fits).
std::vector<MipLevel> BuildMipmapChain(const std::uint8_t* pixels, int width, int height,
                                       int components, int rowAlignment, int maxSize);

}  // namespace gl11
