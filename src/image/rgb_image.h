#pragma once
// A picture as packed 24-bit rows, ready for texture upload.

#include <cstdint>

// pixels: height rows of width pixels, each pixel red, green, blue, nothing
// between rows; the first row is the bottom row of the picture. The record
// and the pixel buffer are two heap blocks owned by whoever holds the image.
struct RgbImage {
  std::int32_t width;
  std::int32_t height;
  std::uint8_t* pixels;
};

// Frees the pixel buffer and the record. Null is fine.
void ReleaseRgbImage(RgbImage* image);
