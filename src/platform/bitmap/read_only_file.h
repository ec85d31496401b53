#pragma once
// A whole file mapped read-only into memory.

#include <cstddef>
#include <cstdint>

namespace platform {

class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Opens and maps the named file (a relative name is resolved against the
  // working directory). False when it cannot be opened or mapped; an empty
  // file or anything but a regular file cannot be mapped, and a file larger
  // than maxBytes is refused before it is read. Never waits for a writer
  // (a named pipe is refused at once).
  bool Open(const char* path, std::size_t maxBytes = SIZE_MAX);

  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }

 private:
  void Close();
  int fd_ = -1;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace platform
