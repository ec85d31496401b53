/*
 * Checks that an Impulse Tracker module ("IMPM" signature) is not truncated. Every instrument,
 * sample and pattern its offset tables point to must lie inside the buffer, and so must each
 * uncompressed sample's data. Buffers with another signature, or shorter than four bytes, pass
 * unchecked, since only this format is inspected.
 */
#include "platform/sound/module_file_check.h"

#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr std::size_t kHeaderBytes = 0xC0;
constexpr std::size_t kOrderCountAt = 0x20;
constexpr std::size_t kInstrumentCountAt = 0x22;
constexpr std::size_t kSampleCountAt = 0x24;
constexpr std::size_t kPatternCountAt = 0x26;
constexpr std::size_t kCompatibleVersionAt = 0x2A;
constexpr std::size_t kInstrumentHeaderBytes = 554;
constexpr std::size_t kOldInstrumentHeaderBytes = 554 - 0x30;  // before IT 2.00
constexpr std::size_t kSampleHeaderBytes = 0x50;
constexpr std::size_t kSampleFlagsAt = 0x12;
constexpr std::size_t kSampleConvertAt = 0x2E;
constexpr std::size_t kSampleLengthAt = 0x30;
constexpr std::size_t kSampleDataAt = 0x48;
constexpr std::size_t kPatternHeaderBytes = 8;
constexpr unsigned kSampleHasData = 1, kSample16Bit = 2, kSampleStereo = 4, kSampleCompressed = 8;
constexpr unsigned kConvertAdpcm = 0xFF;  // ModPlug 4-bit ADPCM: half a byte per sample

// Little-endian reads; the caller must first check that the bytes are inside the buffer.
std::uint32_t Read16(const unsigned char* p) { return p[0] | (p[1] << 8u); }
std::uint32_t Read32(const unsigned char* p) {
  return p[0] | (p[1] << 8u) | (p[2] << 16u) | (static_cast<std::uint32_t>(p[3]) << 24u);
}

// True when [offset, offset + length) lies inside the file.
bool Inside(std::uint64_t offset, std::uint64_t length, std::size_t size) {
  // Testing the offset first keeps size - offset from wrapping: with size 100, offset 90 and
  // length 20, the test 20 <= 10 fails.
  return offset <= size && length <= size - offset;
}

}  // namespace

bool ModuleDataComplete(const unsigned char* data, std::size_t size) {
  if (size < 4 || std::memcmp(data, "IMPM", 4) != 0) return true;
  if (size < kHeaderBytes) return false;
  const std::uint32_t orders = Read16(data + kOrderCountAt);
  const std::uint32_t instruments = Read16(data + kInstrumentCountAt);
  const std::uint32_t samples = Read16(data + kSampleCountAt);
  const std::uint32_t patterns = Read16(data + kPatternCountAt);
  // The order list, one byte per entry, follows the fixed header. After it come the 4-byte offset
  // tables of instruments, samples and patterns, in that order.
  const std::uint64_t tables = kHeaderBytes + orders;
  if (!Inside(tables, 4ull * (instruments + samples + patterns), size)) return false;

  const unsigned char* offsets = data + tables;
  const std::uint32_t compatibleVersion = Read16(data + kCompatibleVersionAt);
  // Files whose compatible version is below 0x200 use the shorter instrument header.
  const std::size_t instrumentBytes =
      compatibleVersion < 0x200 ? kOldInstrumentHeaderBytes : kInstrumentHeaderBytes;
  for (std::uint32_t i = 0; i < instruments; ++i) {
    const std::uint32_t at = Read32(offsets + 4 * i);
    // A zero offset marks an absent instrument.
    if (at != 0 && !Inside(at, instrumentBytes, size)) return false;
  }
  offsets += 4 * instruments;
  for (std::uint32_t i = 0; i < samples; ++i) {
    const std::uint32_t at = Read32(offsets + 4 * i);
    if (at == 0) continue;
    if (!Inside(at, kSampleHeaderBytes, size)) return false;
    const unsigned char* header = data + at;
    const unsigned flags = header[kSampleFlagsAt];
    if ((flags & kSampleHasData) == 0) continue;
    const std::uint64_t dataAt = Read32(header + kSampleDataAt);
    const std::uint64_t frames = Read32(header + kSampleLengthAt);
    if (frames == 0) continue;
    std::uint64_t bytes = 1;  // compressed data: at least its start must be there
    if ((flags & kSampleCompressed) == 0) {
      const std::uint64_t channels = (flags & kSampleStereo) ? 2 : 1;
      // ADPCM rounds up to whole bytes: 5 mono frames take (5 + 1) / 2 = 3 bytes. Otherwise, for
      // example, 100 stereo 16-bit frames take 100 * 2 * 2 = 400 bytes.
      bytes = header[kSampleConvertAt] == kConvertAdpcm ? (frames + 1) / 2 * channels
                                                         : frames * channels * ((flags & kSample16Bit) ? 2 : 1);
    }
    if (!Inside(dataAt, bytes, size)) return false;
  }
  offsets += 4 * samples;
  for (std::uint32_t i = 0; i < patterns; ++i) {
    const std::uint32_t at = Read32(offsets + 4 * i);
    if (at == 0) continue;  // an empty pattern
    if (!Inside(at, kPatternHeaderBytes, size)) return false;
    // The first 16 bits of a pattern header hold the length of its packed data. That data must
    // follow the 8-byte header within the file.
    if (!Inside(at + kPatternHeaderBytes, Read16(data + at), size)) return false;
  }
  return true;
}

}  // namespace platform
