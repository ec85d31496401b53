#include "platform/bitmap/read_only_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

ReadOnlyFile::~ReadOnlyFile() { Close(); }

bool ReadOnlyFile::Open(const char* path, std::size_t maxBytes) {
  Close();
  // Non-blocking, so that a named pipe cannot stall the open; it is refused
  // below like every other file that is not a regular one.
  fd_ = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return false;
  struct stat info {};
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
      static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    Close();
    return false;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  // Populated up front: the whole file is about to be read once, in order.
  void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd_, 0);
  if (view == MAP_FAILED) {
    Close();
    return false;
  }
  data_ = static_cast<const std::uint8_t*>(view);
  size_ = size;
  return true;
}

void ReadOnlyFile::Close() {
  if (data_ != nullptr) munmap(const_cast<std::uint8_t*>(data_), size_);
  if (fd_ >= 0) close(fd_);
  data_ = nullptr;
  size_ = 0;
  fd_ = -1;
}

}  // namespace platform
