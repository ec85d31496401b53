// Feeds arbitrary bytes to LoadBitmapImage as a file, and to the decoder
// straight from the fuzzer's buffer so that AddressSanitizer sees any read
// past the end (reads past the end of a mapped file land in its last page
// and go unnoticed). Both must agree, and a failure shows exactly one box.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "image/bitmap_decoder.h"
#include "image/bitmap_loader.h"
#include "platform/window/scripted_services.h"

namespace {

platform::ScriptedServices& Boxes() {
  static platform::ScriptedServices scripted;
  static platform::ScopedServices scope(scripted);
  return scripted;
}

// An in-memory file that LoadBitmapImage opens by name.
const std::string& MemoryFile(int& fd) {
  static int file = memfd_create("bitmap", 0);
  static const std::string name = "/proc/self/fd/" + std::to_string(file);
  fd = file;
  return name;
}

bool Same(const RgbImage* a, const RgbImage* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->width == b->width && a->height == b->height &&
         std::memcmp(a->pixels, b->pixels, static_cast<std::size_t>(a->width) * a->height * 3) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::ScriptedServices& boxes = Boxes();
  boxes.shown.clear();
  RgbImage* decoded = DecodeBitmapImage(data, size);
  if (boxes.shown.size() != (decoded == nullptr ? 1u : 0u)) __builtin_trap();

  int fd = -1;
  const std::string& name = MemoryFile(fd);
  if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
    __builtin_trap();
  boxes.shown.clear();
  RgbImage* loaded = LoadBitmapImage(name.c_str());
  if (boxes.shown.size() != (loaded == nullptr ? 1u : 0u)) __builtin_trap();
  // An empty file cannot be opened; anything else must load as it decodes.
  if (size > 0 && !Same(decoded, loaded)) __builtin_trap();

  ReleaseRgbImage(decoded);
  ReleaseRgbImage(loaded);
  boxes.shown.clear();
  boxes.shown.shrink_to_fit();
  return 0;
}
