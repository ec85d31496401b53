/*
 * Frees an image's pixel buffer and then its record; null is ignored.
 */
#include "image/rgb_image.h"

#include <cstdlib>

void ReleaseRgbImage(RgbImage* image) {
  if (image == nullptr) return;
  std::free(image->pixels);
  std::free(image);
}
