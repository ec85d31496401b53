#pragma once
// Building bitmap files byte by byte for tests, and a scratch folder for them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testbmp {

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<std::uint8_t, 3>;

Bytes U16(std::uint16_t value);
Bytes U32(std::uint32_t value);
Bytes Cat(std::initializer_list<Bytes> parts);
Bytes Zeros(std::size_t count);

// "BM", a file size of 0 (nothing reads it), and where the pixels start.
Bytes FileHeader(std::uint32_t pixelOffset);
Bytes InfoHeader(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                 std::uint32_t compression = 0, std::uint32_t colorsUsed = 0,
                 std::uint32_t headerSize = 40);
Bytes CoreHeader(std::uint16_t width, std::uint16_t height, std::uint16_t bitCount);
// Colour entries of 4 bytes (blue, green, red, 0) or 3 bytes (core).
Bytes InfoColors(const std::vector<Rgb>& colors);
Bytes CoreColors(const std::vector<Rgb>& colors);

// A fresh folder under the system's temporary folder, removed with its
// files when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return path_; }
  // Writes the bytes to a file of that name in the folder; returns its path.
  std::string Write(const std::string& name, const Bytes& bytes) const;

 private:
  std::string path_;
};

Bytes ReadFile(const std::string& path);

// Bytes the process has allocated and not yet freed, where the allocator
// can tell exactly (the sanitizer build).
std::optional<std::size_t> LiveHeapBytes();

}  // namespace testbmp
