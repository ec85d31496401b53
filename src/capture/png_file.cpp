#include "capture/png_file.h"

#include <png.h>

namespace capture {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // A negative stride makes libpng walk the rows from the last one up.
  const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  const bool written =
      png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), stride, nullptr) != 0;
  png_image_free(&image);
  return written;
}

}  // namespace capture
