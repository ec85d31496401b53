#pragma once
// The description of a device-independent bitmap as bitmap files store it:
// the 40-byte info header, its colour entries and the encodings we know.

#include <cstdint>

namespace platform {

struct DibInfoHeader {
  std::uint32_t biSize;
  std::int32_t biWidth;
  std::int32_t biHeight;  // negative for rows stored top row first
  std::uint16_t biPlanes;
  std::uint16_t biBitCount;
  std::uint32_t biCompression;
  std::uint32_t biSizeImage;
  std::int32_t biXPelsPerMeter;
  std::int32_t biYPelsPerMeter;
  std::uint32_t biClrUsed;
  std::uint32_t biClrImportant;
};
static_assert(sizeof(DibInfoHeader) == 40, "the info header is 40 bytes in files");

struct DibColor {
  std::uint8_t blue;
  std::uint8_t green;
  std::uint8_t red;
  std::uint8_t reserved;
};
static_assert(sizeof(DibColor) == 4, "a colour entry is 4 bytes in files");

constexpr std::uint32_t kDibRgb = 0;        // uncompressed
constexpr std::uint32_t kDibRle8 = 1;       // run-length, 8 bits per pixel
constexpr std::uint32_t kDibRle4 = 2;       // run-length, 4 bits per pixel
constexpr std::uint32_t kDibBitFields = 3;  // 16 or 32 bits with explicit channel masks

// Everything the conversion needs to read a DIB's pixel data.
struct DibFormat {
  const DibInfoHeader* header = nullptr;
  const DibColor* colors = nullptr;  // colour table for 1, 4 and 8 bits per pixel
  std::uint32_t colorCount = 0;
  // Red, green and blue masks, for kDibBitFields only.
  std::uint32_t redMask = 0;
  std::uint32_t greenMask = 0;
  std::uint32_t blueMask = 0;
};

}  // namespace platform
