/*
 * Decodes a bitmap file held in memory into a bottom-up 24-bit RGB image. It reads the optional
 * file header, a 12-byte core or 40-byte info header, optional bit-field masks and the colour
 * table. These are normalised into one calloc'd block, with the table right after the header, and
 * every region is checked against the file's length before it is read. A 24-bit section of the
 * final size is then created and SetDibBits writes the converted pixels into it. The section's
 * buffer becomes the image's pixels without a copy. Every failure shows one error box and returns
 * null.
 */
#include "image/bitmap_decoder.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/bitmap/dib.h"
#include "platform/bitmap/dib_conversion.h"
#include "platform/window/services.h"

namespace {

constexpr char kCaption[] = "Error";
constexpr char kOutOfMemory[] = "Out of memory.";
constexpr char kUnknownFormat[] = "Unknown DIB file format.";
constexpr char kConversionError[] = "Image file conversion error.";
constexpr std::uint16_t kFileHeaderMagic = 0x4D42;  // "BM"
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kPixelOffsetField = 10;  // bfOffBits, from the file's start
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::size_t kCoreColorBytes = 3;
constexpr std::size_t kInfoColorBytes = 4;
constexpr std::size_t kMaskCount = 3;  // red, green, blue after a bit-field info header
constexpr std::size_t kMaskBytes = 4;

// Larger pictures are refused before anything is allocated for them; no
// texture of the demo comes near these.
constexpr std::int64_t kMaxSidePixels = 32768;
// Both limits apply: 32768 × 2048 is exactly 2^26 pixels, the most accepted, while 32768 × 32768
// passes both side limits but fails this one.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;  // 192 MiB of RGB

void ShowError(const char* text) {
  platform::ShowMessage(platform::Current().FocusedWindow(), text, kCaption,
                        platform::MessageButtons::Ok, platform::MessageIcon::Plain);
}

// Assembles little-endian bytes one at a time, so the result does not depend on the host's byte
// order or on alignment.
std::uint16_t ReadU16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

std::uint32_t ReadU32(const std::uint8_t* at) {
  return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
         std::uint32_t{at[3]} << 24;
}

std::int32_t ReadI32(const std::uint8_t* at) { return static_cast<std::int32_t>(ReadU32(at)); }

// Depths without a palette (16, 24, 32) get no colour table unless the header stores a count.
std::uint16_t ColorCountForDepth(std::uint16_t bitCount) {
  switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

// A deleter for unique_ptr on malloc and calloc blocks, matching how the blocks are allocated and
// how ReleaseRgbImage frees them.
struct FreeBlock {
  void operator()(void* block) const { std::free(block); }
};

// The normalised info header that the conversion reads, with the bit-field
// masks (when there are any); its colour table follows it in the same block.
struct WorkingHeader {
  platform::DibInfoHeader header;
  std::uint32_t masks[kMaskCount];
};

// For example, 256 colours give the struct's size plus 256 × 4 bytes for the table.
std::size_t WorkingHeaderBytes(std::size_t colorCount) {
  return sizeof(WorkingHeader) + colorCount * sizeof(platform::DibColor);
}

// The table starts immediately past the struct, inside the same block that WorkingHeaderBytes
// sized.
platform::DibColor* ColorTable(WorkingHeader* working) {
  return reinterpret_cast<platform::DibColor*>(working + 1);
}

// The file as a bounded array: every read is checked against its length.
class FileBytes {
 public:
  FileBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // Never adds offset and count, so no sum can wrap. With size 100, Has(98, 4) checks 4 <= 2 and
  // fails. Has(offset, 0) only checks that offset is at most the size.
  bool Has(std::uint64_t offset, std::uint64_t count) const {
    return offset <= size_ && count <= size_ - offset;
  }
  // Unchecked: callers call Has for the same range first.
  const std::uint8_t* At(std::uint64_t offset) const { return data_ + offset; }
  std::size_t Size() const { return size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

void CopyInfoHeader(const std::uint8_t* dib, platform::DibInfoHeader& header) {
  header.biSize = ReadU32(dib);
  header.biWidth = ReadI32(dib + 4);
  header.biHeight = ReadI32(dib + 8);
  header.biPlanes = ReadU16(dib + 12);
  header.biBitCount = ReadU16(dib + 14);
  header.biCompression = ReadU32(dib + 16);
  header.biSizeImage = ReadU32(dib + 20);
  header.biXPelsPerMeter = ReadI32(dib + 24);
  header.biYPelsPerMeter = ReadI32(dib + 28);
  header.biClrUsed = ReadU32(dib + 32);
  header.biClrImportant = ReadU32(dib + 36);
}

// A core header stores width and height as unsigned 16-bit values, so a converted header is never
// top-down. Value-initialising leaves the compression at 0, which is kDibRgb.
void ConvertCoreHeader(const std::uint8_t* dib, std::uint16_t colorCount,
                       platform::DibInfoHeader& header) {
  header = platform::DibInfoHeader{};
  header.biSize = kInfoHeaderBytes;
  header.biWidth = ReadU16(dib + 4);
  header.biHeight = ReadU16(dib + 6);
  header.biPlanes = ReadU16(dib + 8);
  header.biBitCount = ReadU16(dib + 10);
  header.biClrUsed = colorCount;
  header.biClrImportant = colorCount;
}

bool DimensionsAcceptable(const platform::DibInfoHeader& header) {
  const std::int64_t width = header.biWidth;
  // The height is widened before negation, so a height of INT32_MIN becomes 2^31 and is rejected,
  // instead of overflowing.
  const std::int64_t rows = header.biHeight < 0 ? -std::int64_t{header.biHeight} : header.biHeight;
  return width > 0 && rows > 0 && width <= kMaxSidePixels && rows <= kMaxSidePixels &&
         width * rows <= kMaxPixels;
}

}  // namespace

RgbImage* DecodeBitmapImage(const std::uint8_t* data, std::size_t size) {
  const FileBytes file(data, size);
  // With a file header the DIB header follows it and the pixel data is
  // where the file header says; without one, it follows the colour table.
  std::uint64_t dibAt = 0;
  bool hasFileHeader = false;
  std::uint64_t pixelsAt = 0;
  if (file.Has(0, 2) && ReadU16(file.At(0)) == kFileHeaderMagic) {
    // The magic alone is not enough: a file shorter than 14 bytes that starts with it is a
    // conversion error.
    if (!file.Has(0, kFileHeaderBytes)) return ShowError(kConversionError), nullptr;
    hasFileHeader = true;
    dibAt = kFileHeaderBytes;
    // Taken as stored; it is checked against the file's length only at the end, once the pixel
    // data is needed.
    pixelsAt = ReadU32(file.At(kPixelOffsetField));
  }
  if (!file.Has(dibAt, 4)) return ShowError(kConversionError), nullptr;
  const std::uint32_t headerBytes = ReadU32(file.At(dibAt));
  if (headerBytes != kCoreHeaderBytes && headerBytes != kInfoHeaderBytes)
    return ShowError(kUnknownFormat), nullptr;
  if (!file.Has(dibAt, headerBytes)) return ShowError(kConversionError), nullptr;
  const std::uint8_t* dib = file.At(dibAt);
  const bool core = headerBytes == kCoreHeaderBytes;

  const std::uint16_t bitCount = ReadU16(dib + (core ? 10 : 14));
  std::uint16_t colorCount = ColorCountForDepth(bitCount);
  const std::uint32_t storedColorsUsed = core ? 0 : ReadU32(dib + 32);
  // A stored count replaces the depth's default, so even a 24-bit file may carry a table, which is
  // read and then skipped.
  if (storedColorsUsed != 0) colorCount = static_cast<std::uint16_t>(storedColorsUsed);
  const bool hasMasks = !core && ReadU32(dib + 16) == platform::kDibBitFields;
  // Bit-field masks occupy 12 bytes between an info header and its colour table. A core header
  // never has masks.
  const std::uint64_t tableAt = dibAt + headerBytes + (hasMasks ? kMaskCount * kMaskBytes : 0);
  const std::size_t colorBytes = core ? kCoreColorBytes : kInfoColorBytes;
  // The whole table must lie inside the file. For example, an 8-bit info header needs 256 × 4 =
  // 1024 bytes at tableAt.
  if (!file.Has(tableAt, std::uint64_t{colorCount} * colorBytes))
    return ShowError(kConversionError), nullptr;

  // calloc zeroes the block, so the masks read below stay 0 when the file has none.
  std::unique_ptr<WorkingHeader, FreeBlock> working(
      static_cast<WorkingHeader*>(std::calloc(1, WorkingHeaderBytes(colorCount))));
  if (!working) return ShowError(kOutOfMemory), nullptr;
  platform::DibInfoHeader& header = working->header;
  const std::uint8_t* table = file.At(tableAt);
  platform::DibColor* colors = ColorTable(working.get());
  if (core) {
    ConvertCoreHeader(dib, colorCount, header);
  } else {
    CopyInfoHeader(dib, header);
  }
  for (std::size_t i = 0; i < colorCount; ++i) {
    const std::uint8_t* entry = table + i * colorBytes;
    // Both entry sizes store blue, green, red first, matching DibColor. Core entries lack the
    // fourth byte, so it is set to 0.
    colors[i] = platform::DibColor{entry[0], entry[1], entry[2], core ? std::uint8_t{0} : entry[3]};
  }
  for (std::size_t i = 0; hasMasks && i < kMaskCount; ++i)
    working->masks[i] = ReadU32(dib + headerBytes + i * kMaskBytes);

  if (header.biSizeImage == 0) {
    // The row length here is not rounded up to 4 bytes; nothing reads it.
    const std::uint64_t rowBytes = (std::int64_t{header.biWidth} * header.biBitCount + 7) / 8;
    const std::uint64_t size = rowBytes * static_cast<std::uint64_t>(std::int64_t{header.biHeight});
    header.biSizeImage = size > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(size);
  }
  if (header.biClrUsed == 0) header.biClrUsed = colorCount;

  // Checked only after the header is normalised, so core and info headers face the same limits
  // before any pixel memory is requested.
  if (!DimensionsAcceptable(header)) return ShowError(kConversionError), nullptr;
  // Without a file header, the pixel data follows the colour table directly.
  if (!hasFileHeader) pixelsAt = tableAt + std::uint64_t{colorCount} * colorBytes;
  // Only the start must be inside the file. The conversion checks that the rows fit in the bytes
  // that remain.
  if (!file.Has(pixelsAt, 0)) return ShowError(kConversionError), nullptr;

  // Top-down files are turned over by the conversion, so the target and
  // the result are always bottom-up.
  platform::DibInfoHeader target{};
  target.biSize = kInfoHeaderBytes;
  target.biWidth = header.biWidth;
  target.biHeight = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  target.biPlanes = 1;
  target.biBitCount = 24;
  target.biCompression = platform::kDibRgb;
  // Cannot overflow: at most 2^26 pixels times 3 bytes stays below 2^32.
  target.biSizeImage = static_cast<std::uint32_t>(std::int64_t{target.biHeight} * target.biWidth * 3);

  std::unique_ptr<platform::DibSection> section = platform::DibSection::Create(target);
  if (!section) return ShowError(kOutOfMemory), nullptr;

  platform::DibFormat format;
  format.header = &header;
  format.colors = colors;
  format.colorCount = colorCount;
  format.redMask = working->masks[0];
  format.greenMask = working->masks[1];
  format.blueMask = working->masks[2];
  // SetDibBits returns the number of rows converted, or 0 on any failure.
  if (platform::SetDibBits(*section, format, file.At(pixelsAt), file.Size() - pixelsAt) == 0)
    return ShowError(kConversionError), nullptr;

  // The section's rows, already packed red, green, blue, become the pixel
  // buffer rather than being copied into a second block of this size.
  std::unique_ptr<std::uint8_t, FreeBlock> pixels(section->TakeBits());

  auto* image = static_cast<RgbImage*>(std::malloc(sizeof(RgbImage)));
  // On this return the unique_ptr still owns the pixel buffer and frees it.
  if (image == nullptr) return ShowError(kOutOfMemory), nullptr;
  image->width = target.biWidth;
  image->height = target.biHeight;
  // The section's rows are width × 3 bytes with no padding, which is exactly RgbImage's layout.
  image->pixels = pixels.release();
  return image;
}
