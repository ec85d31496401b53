#pragma once
// Our stand-in for converting DIB pixel data through a 24-bit DIB section:
// any supported encoding becomes bottom-up rows of red, green, blue bytes
// with nothing between rows, the layout a texture upload takes, so the
// rows need no second pass after the conversion.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/bitmap/dib.h"

namespace platform {

class DibSection {
 public:
  // A section of |biHeight| rows of biWidth pixels for a 24-bit
  // uncompressed target header; null when the header describes anything
  // else or the rows cannot be allocated.
  static std::unique_ptr<DibSection> Create(const DibInfoHeader& target);
  ~DibSection();
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;

  std::int32_t Width() const { return width_; }
  std::int32_t Rows() const { return rows_; }
  std::size_t Stride() const { return stride_; }
  // Row 0 is the bottom row of the picture.
  const std::uint8_t* Bits() const { return bits_; }
  std::uint8_t* Bits() { return bits_; }
  // Hands the rows, a block from the general heap, to the caller, who
  // frees it; the section is empty afterwards.
  std::uint8_t* TakeBits();

 private:
  DibSection() = default;
  std::int32_t width_ = 0;
  std::int32_t rows_ = 0;
  std::size_t stride_ = 0;
  std::uint8_t* bits_ = nullptr;
};

// Converts all rows of the pixel data into the section, which must have the
// format's width and row count. Reads nothing outside bits[0, length).
// Bottom-up and top-down sources both end up with the picture's bottom row
// in section row 0. Returns the number of rows converted, 0 on failure: an
// encoding or bit depth we do not read, a palette index beyond the colour
// table, data shorter than its rows, or a run-length stream that leaves the
// picture or ends before its end-of-bitmap mark and before its last row.
// Every pixel of the section is written (black where a run-length stream
// sets none).
int SetDibBits(DibSection& section, const DibFormat& format, const std::uint8_t* bits,
               std::size_t length);

}  // namespace platform
