#include "capture/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>

namespace capture {
namespace {

constexpr int kRgbBytes = 3;
// A capture writes thousands of frames: the fastest deflate level and the
// cheapest useful row filter write them several times faster than libpng's
// defaults, for files about a third larger. Matching only runs of equal
// bytes (after the filter, mostly zeros) is a little faster still, for
// files within a few per cent of the same size.
constexpr int kDeflateLevel = 1;
constexpr int kDeflateStrategy = Z_RLE;
constexpr int kRowFilters = PNG_FILTER_SUB;

// libpng would print its own line on a failed write (a full disk); the
// caller reports the failure in its one line instead.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

}  // namespace

bool WritePng(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& rgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  volatile bool written = false;  // set after setjmp, read after a possible longjmp
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, kDeflateLevel);
    png_set_compression_strategy(png, kDeflateStrategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kRowFilters);
    png_write_info(png, info);
    // OpenGL's rows come bottom first; the file wants the top one first.
    const std::size_t stride = static_cast<std::size_t>(width) * kRgbBytes;
    for (int row = height - 1; row >= 0; --row)
      png_write_row(png, rgb.data() + static_cast<std::size_t>(row) * stride);
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  return written && std::fflush(file) == 0 && std::ferror(file) == 0;
}

bool WritePngFile(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  // Opened before anything is cut off, so that a device, a pipe or a link
  // found under the name is left exactly as it was.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || ftruncate(fd, 0) != 0) {
    close(fd);
    return false;
  }
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    close(fd);
    std::remove(path.c_str());
    return false;
  }
  bool written = WritePng(file, width, height, rgb);
  if (std::fclose(file) != 0) written = false;
  // No half-written picture stays behind (a full disk); the caller still
  // gets the reason in errno.
  if (!written) {
    const int reason = errno;
    std::remove(path.c_str());
    errno = reason;
  }
  return written;
}

}  // namespace capture
