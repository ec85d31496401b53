#include "platform/bitmap/dib_conversion.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace platform {
namespace {

constexpr std::int64_t kRowAlignmentBytes = 4;
constexpr std::uint32_t kRgb555Red = 0x7C00;
constexpr std::uint32_t kRgb555Green = 0x03E0;
constexpr std::uint32_t kRgb555Blue = 0x001F;
constexpr int kBytesPerTargetPixel = 3;

std::int64_t PaddedRowBytes(std::int64_t width, std::int64_t bitsPerPixel) {
  const std::int64_t bits = width * bitsPerPixel;
  return (bits + kRowAlignmentBytes * 8 - 1) / (kRowAlignmentBytes * 8) * kRowAlignmentBytes;
}

// Red, green, blue of every palette entry in the low three bytes of a
// word (then a pixel is one 4-byte store, the next pixel overwriting the
// fourth byte), and how many entries there are.
struct Palette {
  std::uint8_t rgb0[256][4];
  std::uint32_t count;
};

void FillPalette(const DibFormat& format, Palette& palette) {
  palette.count = format.colorCount < 256 ? format.colorCount : 256;
  for (std::uint32_t i = 0; i < palette.count; ++i) {
    palette.rgb0[i][0] = format.colors[i].red;
    palette.rgb0[i][1] = format.colors[i].green;
    palette.rgb0[i][2] = format.colors[i].blue;
    palette.rgb0[i][3] = 0;
  }
}

// Writes count pixels of one palette entry; the last one with 3 bytes only,
// so nothing past the pixels is touched.
void FillPixels(std::uint8_t* out, const std::uint8_t* rgb0, std::int64_t count) {
  for (std::int64_t i = 1; i < count; ++i, out += kBytesPerTargetPixel) std::memcpy(out, rgb0, 4);
  if (count > 0) std::memcpy(out, rgb0, kBytesPerTargetPixel);
}

constexpr int kSwapBlockPixels = 16;

// One row of 24-bit blue, green, red pixels as red, green, blue. Blocks of
// a fixed pixel count, which the compiler unrolls into vector byte
// shuffles; built for the processors that have such shuffles and for the
// rest, and the fitting one is picked when the program loads. Those
// variants exist on x86 alone; elsewhere (WebAssembly, ARM) one build serves.
#if defined(__x86_64__) || defined(__i386__)
#define ROZEVA_X86_CLONES __attribute__((target_clones("avx2", "ssse3", "default")))
#else
#define ROZEVA_X86_CLONES
#endif
ROZEVA_X86_CLONES void SwapRow24(
    const std::uint8_t* __restrict in, std::uint8_t* __restrict out, std::int64_t width) {
  std::int64_t x = 0;
  for (; x + kSwapBlockPixels <= width; x += kSwapBlockPixels) {
    for (int k = 0; k < kSwapBlockPixels; ++k, in += 3, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  for (; x < width; ++x, in += 3, out += 3) {
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
  }
}

// The same for 32-bit pixels, whose fourth byte is left out.
void SwapRow32(const std::uint8_t* __restrict in, std::uint8_t* __restrict out, std::int64_t width) {
  for (std::int64_t x = 0; x < width; ++x, in += 4, out += kBytesPerTargetPixel) {
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
  }
}

// One channel of a bit-field pixel: where it sits and how to widen it to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t maximum = 0;  // the channel's largest value after shifting
};

bool MakeChannel(std::uint32_t mask, Channel& channel) {
  channel = Channel{};
  if (mask == 0) return true;  // a missing channel reads as 0
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const std::uint32_t bits = mask >> shift;
  // Only one contiguous run of bits makes a channel.
  if ((bits & (bits + 1)) != 0) return false;
  channel.mask = mask;
  channel.shift = shift;
  channel.maximum = bits;
  return true;
}

std::uint8_t ChannelValue(const Channel& channel, std::uint32_t pixel) {
  if (channel.maximum == 0) return 0;
  const std::uint64_t value = (pixel & channel.mask) >> channel.shift;
  return static_cast<std::uint8_t>((value * 510 + channel.maximum) / (2 * std::uint64_t{channel.maximum}));
}

class Converter {
 public:
  Converter(DibSection& section, const DibFormat& format, const std::uint8_t* bits, std::size_t length)
      : section_(section), header_(*format.header), format_(format), bits_(bits), length_(length) {
    width_ = header_.biWidth;
    rows_ = header_.biHeight < 0 ? -std::int64_t{header_.biHeight} : header_.biHeight;
  }

  bool Run() {
    if (header_.biWidth <= 0 || header_.biHeight == 0) return false;
    if (width_ != section_.Width() || rows_ != section_.Rows()) return false;
    const int depth = header_.biBitCount;
    switch (header_.biCompression) {
      case kDibRgb:
        if (depth == 1 || depth == 4 || depth == 8) return Indexed(depth);
        if (depth == 16) return SetMasks(kRgb555Red, kRgb555Green, kRgb555Blue) && Masked(depth);
        if (depth == 24) return TrueColour(24);
        if (depth == 32) return TrueColour(32);
        return false;
      case kDibBitFields:
        if (depth != 16 && depth != 32) return false;
        return SetMasks(format_.redMask, format_.greenMask, format_.blueMask) && Masked(depth);
      case kDibRle8:
        return depth == 8 && header_.biHeight > 0 && RunLength(8);
      case kDibRle4:
        return depth == 4 && header_.biHeight > 0 && RunLength(4);
      default:
        return false;
    }
  }

 private:
  // Section row for the file's row index: top-down files are turned over.
  std::uint8_t* TargetRow(std::int64_t fileRow) {
    const std::int64_t row = header_.biHeight < 0 ? rows_ - 1 - fileRow : fileRow;
    return section_.Bits() + static_cast<std::size_t>(row) * section_.Stride();
  }

  // The source row of the given file row, after checking that all of the
  // picture's rows fit in the data.
  bool HasRows(std::int64_t depth) {
    sourceStride_ = PaddedRowBytes(width_, depth);
    const std::int64_t lastRowBytes = (width_ * depth + 7) / 8;
    return sourceStride_ * (rows_ - 1) + lastRowBytes <= static_cast<std::int64_t>(length_);
  }
  const std::uint8_t* SourceRow(std::int64_t fileRow) const {
    return bits_ + static_cast<std::size_t>(fileRow * sourceStride_);
  }

  bool Indexed(int depth) {
    if (!HasRows(depth)) return false;
    Palette palette;
    FillPalette(format_, palette);
    if (depth == 8) return Indexed8(palette);
    const int perByte = 8 / depth;
    const unsigned valueMask = (1u << depth) - 1;
    for (std::int64_t y = 0; y < rows_; ++y) {
      const std::uint8_t* in = SourceRow(y);
      std::uint8_t* out = TargetRow(y);
      for (std::int64_t x = 0; x < width_; ++x) {
        const int slot = static_cast<int>(x % perByte);
        const unsigned index = (in[x / perByte] >> (8 - depth * (slot + 1))) & valueMask;
        if (index >= palette.count) return false;
        std::memcpy(out, palette.rgb0[index], kBytesPerTargetPixel);
        out += kBytesPerTargetPixel;
      }
    }
    return true;
  }

  // The common paletted case, kept lean: one load and one store a pixel.
  bool Indexed8(const Palette& palette) {
    for (std::int64_t y = 0; y < rows_; ++y) {
      const std::uint8_t* in = SourceRow(y);
      std::uint8_t* out = TargetRow(y);
      if (palette.count < 256)
        for (std::int64_t x = 0; x < width_; ++x)
          if (in[x] >= palette.count) return false;
      for (std::int64_t x = 0; x + 1 < width_; ++x, out += kBytesPerTargetPixel)
        std::memcpy(out, palette.rgb0[in[x]], 4);
      std::memcpy(out, palette.rgb0[in[width_ - 1]], kBytesPerTargetPixel);
    }
    return true;
  }

  bool TrueColour(int depth) {
    if (!HasRows(depth)) return false;
    for (std::int64_t y = 0; y < rows_; ++y) {
      if (depth == 24) {
        SwapRow24(SourceRow(y), TargetRow(y), width_);
      } else {
        SwapRow32(SourceRow(y), TargetRow(y), width_);
      }
    }
    return true;
  }

  bool SetMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return MakeChannel(red, red_) && MakeChannel(green, green_) && MakeChannel(blue, blue_);
  }

  bool Masked(int depth) {
    if (!HasRows(depth)) return false;
    const int bytesPerPixel = depth / 8;
    for (std::int64_t y = 0; y < rows_; ++y) {
      const std::uint8_t* in = SourceRow(y);
      std::uint8_t* out = TargetRow(y);
      for (std::int64_t x = 0; x < width_; ++x, in += bytesPerPixel, out += kBytesPerTargetPixel) {
        std::uint32_t pixel = std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8;
        if (bytesPerPixel == 4) pixel |= std::uint32_t{in[2]} << 16 | std::uint32_t{in[3]} << 24;
        out[0] = ChannelValue(red_, pixel);
        out[1] = ChannelValue(green_, pixel);
        out[2] = ChannelValue(blue_, pixel);
      }
    }
    return true;
  }

  // Run-length data: pairs of (count, index) runs, and escapes after a 0
  // count: 0 ends a row, 1 ends the bitmap, 2 moves the cursor by the next
  // two bytes (right, up), 3 and more start that many literal indices,
  // padded to a 16-bit boundary. Pixels that nothing sets stay black; run
  // pixels beyond a row's end are dropped.
  bool RunLength(int depth) {
    Palette palette;
    FillPalette(format_, palette);
    std::size_t at = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    // The cursor only ever moves forward through the section, so what it
    // skips is cleared just before the next write, and the rest at the end:
    // each byte is written once.
    std::uint8_t* const bits = section_.Bits();
    const std::size_t sectionBytes = section_.Stride() * static_cast<std::size_t>(rows_);
    std::size_t cleared = 0;
    auto target = [&](std::int64_t pixels) {
      std::uint8_t* out = TargetRow(y) + x * kBytesPerTargetPixel;
      const auto offset = static_cast<std::size_t>(out - bits);
      if (offset > cleared) std::memset(bits + cleared, 0, offset - cleared);
      cleared = offset + static_cast<std::size_t>(pixels) * kBytesPerTargetPixel;
      return out;
    };
    auto finish = [&] {
      if (sectionBytes > cleared) std::memset(bits + cleared, 0, sectionBytes - cleared);
      return true;
    };
    auto put = [&](unsigned index) {
      if (index >= palette.count) return false;
      if (x < width_) std::memcpy(target(1), palette.rgb0[index], kBytesPerTargetPixel);
      ++x;
      return true;
    };
    for (;;) {
      // A stream that stops without its end mark is complete only once
      // every row has been ended.
      if (length_ - at < 2) return y >= rows_ && finish();
      const unsigned count = bits_[at];
      const unsigned value = bits_[at + 1];
      at += 2;
      if (count > 0) {
        if (y >= rows_) return false;
        const unsigned first = depth == 8 ? value : value >> 4;
        const unsigned second = depth == 8 ? value : value & 0x0F;
        if (first == second) {
          if (first >= palette.count) return false;
          const std::int64_t inside = std::min<std::int64_t>(count, std::max<std::int64_t>(width_ - x, 0));
          if (inside > 0) FillPixels(target(inside), palette.rgb0[first], inside);
          x += count;
          continue;
        }
        for (unsigned i = 0; i < count; ++i)
          if (!put(i % 2 == 0 ? first : second)) return false;
        continue;
      }
      switch (value) {
        case 0:  // end of row
          x = 0;
          ++y;
          break;
        case 1:  // end of bitmap
          return finish();
        case 2: {  // delta
          if (length_ - at < 2) return false;
          x += bits_[at];
          y += bits_[at + 1];
          at += 2;
          if (x > width_ || y >= rows_) return false;
          break;
        }
        default: {  // literal run
          if (y >= rows_) return false;
          const std::size_t dataBytes = depth == 8 ? value : (value + 1) / 2;
          const std::size_t paddedBytes = (dataBytes + 1) & ~std::size_t{1};
          if (length_ - at < paddedBytes) return false;
          for (unsigned i = 0; i < value; ++i) {
            const std::uint8_t byte = bits_[at + (depth == 8 ? i : i / 2)];
            const unsigned index = depth == 8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 0x0F);
            if (!put(index)) return false;
          }
          at += paddedBytes;
          break;
        }
      }
    }
  }

  DibSection& section_;
  const DibInfoHeader& header_;
  const DibFormat& format_;
  const std::uint8_t* bits_;
  std::size_t length_;
  std::int64_t width_ = 0;
  std::int64_t rows_ = 0;
  std::int64_t sourceStride_ = 0;
  Channel red_, green_, blue_;
};

}  // namespace

std::unique_ptr<DibSection> DibSection::Create(const DibInfoHeader& target) {
  if (target.biBitCount != 24 || target.biCompression != kDibRgb) return nullptr;
  if (target.biWidth <= 0 || target.biHeight == 0) return nullptr;
  const std::int64_t rows = target.biHeight < 0 ? -std::int64_t{target.biHeight} : target.biHeight;
  if (rows > INT32_MAX) return nullptr;
  const std::int64_t stride = std::int64_t{target.biWidth} * kBytesPerTargetPixel;
  std::unique_ptr<DibSection> section(new (std::nothrow) DibSection);
  if (!section) return nullptr;
  void* bits = std::malloc(static_cast<std::size_t>(rows) * static_cast<std::size_t>(stride));
  if (bits == nullptr) return nullptr;
  section->width_ = target.biWidth;
  section->rows_ = static_cast<std::int32_t>(rows);
  section->stride_ = static_cast<std::size_t>(stride);
  section->bits_ = static_cast<std::uint8_t*>(bits);
  return section;
}

DibSection::~DibSection() { std::free(bits_); }

std::uint8_t* DibSection::TakeBits() {
  std::uint8_t* bits = bits_;
  bits_ = nullptr;
  return bits;
}

int SetDibBits(DibSection& section, const DibFormat& format, const std::uint8_t* bits,
               std::size_t length) {
  if (format.header == nullptr || bits == nullptr) return 0;
  Converter converter(section, format, bits, length);
  return converter.Run() ? section.Rows() : 0;
}

}  // namespace platform
