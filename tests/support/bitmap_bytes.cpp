/*
 * Builds bitmap files for tests as plain byte vectors: U16 and U32 give little-endian fields, the
 * header and colour-table builders lay those fields out, and Cat joins the pieces into one file.
 * ScratchDir owns a temporary folder that tests write those bytes into, ReadFile reads a file back
 * whole, and LiveHeapBytes reports a heap figure only in a build with AddressSanitizer.
 */
#include "support/bitmap_bytes.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
// GCC signals AddressSanitizer with __SANITIZE_ADDRESS__, while Clang reports it through
// __has_feature, so both compilers end up defining the same flag.
#define ROZEVA_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROZEVA_HAS_ASAN 1
#endif
#endif
#ifdef ROZEVA_HAS_ASAN
// The sanitizer runtime supplies this function, so it is declared only when that runtime is linked
// in.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace testbmp {

// Low byte first: 0x1234 gives {0x34, 0x12}.
Bytes U16(std::uint16_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

// Low byte first: 0x01020304 gives {0x04, 0x03, 0x02, 0x01}.
Bytes U32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Zeros(std::size_t count) { return Bytes(count, 0); }

// 14 bytes in total: 2 for the signature, then fields of 4, 2, 2 and 4 bytes.
Bytes FileHeader(std::uint32_t pixelOffset) {
  return Cat({{'B', 'M'}, U32(0), U16(0), U16(0), U32(pixelOffset)});
}

Bytes InfoHeader(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                 std::uint32_t compression, std::uint32_t colorsUsed, std::uint32_t headerSize) {
  // The eleven fields come to exactly 40 bytes; a negative width or height keeps its
  // two's-complement bits through the cast.
  Bytes header = Cat({U32(headerSize), U32(static_cast<std::uint32_t>(width)),
                      U32(static_cast<std::uint32_t>(height)), U16(1), U16(bitCount),
                      U32(compression), U32(0), U32(2835), U32(2835), U32(colorsUsed), U32(0)});
  // Bytes beyond 40 are zero padding, so a headerSize of 108 appends 68 zeros; a size below 40 is
  // still written as 40 bytes while the first field states the smaller size.
  header.resize(headerSize < 40 ? 40 : headerSize, 0);
  return header;
}

// 12 bytes: a size field of 12, then four 16-bit fields.
Bytes CoreHeader(std::uint16_t width, std::uint16_t height, std::uint16_t bitCount) {
  return Cat({U32(12), U16(width), U16(height), U16(1), U16(bitCount)});
}

Bytes InfoColors(const std::vector<Rgb>& colors) {
  Bytes table;
  // Rgb holds red, green, blue, but each entry is stored blue, green, red, followed by a zero
  // byte.
  for (const Rgb& c : colors) table.insert(table.end(), {c[2], c[1], c[0], 0});
  return table;
}

Bytes CoreColors(const std::vector<Rgb>& colors) {
  Bytes table;
  for (const Rgb& c : colors) table.insert(table.end(), {c[2], c[1], c[0]});
  return table;
}

ScratchDir::ScratchDir() {
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs the writable buffer of this string.
  std::string pattern = (std::filesystem::temp_directory_path() / "rozeva-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::Write(const std::string& name, const Bytes& bytes) const {
  const std::string path = path_ + "/" + name;
  // The stream closes when out leaves scope, so the bytes are flushed before the caller uses the
  // returned path.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // istreambuf_iterator copies raw bytes with no formatting or whitespace skipping; a file that
  // cannot be opened yields an empty vector.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::size_t> LiveHeapBytes() {
#ifdef ROZEVA_HAS_ASAN
  // The figure comes from the sanitizer allocator's own count of live allocations.
  return __sanitizer_get_current_allocated_bytes();
#else
  // glibc counts blocks parked in its per-thread caches as in use, so its
  // figures move without any leak.
  return std::nullopt;
#endif
}

}  // namespace testbmp
