/*
 * Turns an unsigned-byte image whose rows are padded to an alignment into a full mipmap chain.
 * Rows are first copied out tight. The image is resized once, by an area-weighted box filter, to
 * power-of-two sides capped at maxSize unless it already has those sides, then halved level by
 * level until both sides are 1. Each level is a MipLevel holding `components` bytes per texel.
 */
#include "gl/mipmap_chain.h"

#include <cmath>

namespace gl11 {
namespace {

// Averages the input's pixels under each output pixel's box, weighted by
// how much of each input pixel the box covers; the sum is truncated.
MipLevel ScaleImage(const MipLevel& in, int components, int widthOut, int heightOut) {
  MipLevel out{widthOut, heightOut,
               std::vector<std::uint8_t>(static_cast<size_t>(widthOut) * heightOut * components)};
  // Input pixels per output pixel; 3 wide scaled to 4 gives 0.75, so output pixel 1 spans input x
  // from 0.75 to 1.5.
  const float convY = static_cast<float>(in.height) / heightOut;
  const float convX = static_cast<float>(in.width) / widthOut;
  const float area = convX * convY;
  const auto texel = [&](int x, int y, int k) -> float {
    // Clamping keeps a box whose float edge lands past the last row or column on the edge texel.
    if (x >= in.width) x = in.width - 1;
    if (y >= in.height) y = in.height - 1;
    return in.texels[(static_cast<size_t>(y) * in.width + x) * components + k];
  };
  for (int i = 0; i < heightOut; ++i) {
    const float lowY = i * convY;
    const float highY = lowY + convY;
    for (int j = 0; j < widthOut; ++j) {
      const float lowX = j * convX;
      const float highX = lowX + convX;
      float totals[4] = {0, 0, 0, 0};
      for (int y = static_cast<int>(std::floor(lowY)); y < highY; ++y) {
        const float coverY = std::fmin(highY, y + 1.0f) - std::fmax(lowY, static_cast<float>(y));
        if (coverY <= 0) continue;
        for (int x = static_cast<int>(std::floor(lowX)); x < highX; ++x) {
          const float coverX = std::fmin(highX, x + 1.0f) - std::fmax(lowX, static_cast<float>(x));
          if (coverX <= 0) continue;
          for (int k = 0; k < components; ++k) totals[k] += texel(x, y, k) * coverX * coverY;
        }
      }
      for (int k = 0; k < components; ++k)
        out.texels[(static_cast<size_t>(i) * widthOut + j) * components + k] =
            static_cast<std::uint8_t>(totals[k] / area);
    }
  }
  return out;
}

MipLevel Halve(const MipLevel& in, int components) {
  // A side of 1 stays 1, so a 4x1 level halves to 2x1.
  const int w = in.width > 1 ? in.width / 2 : 1;
  const int h = in.height > 1 ? in.height / 2 : 1;
  MipLevel out{w, h, std::vector<std::uint8_t>(static_cast<size_t>(w) * h * components)};
  const auto at = [&](int x, int y, int k) -> int {
    return in.texels[(static_cast<size_t>(y) * in.width + x) * components + k];
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < components; ++k) {
        int value;
        if (in.width > 1 && in.height > 1) {
          // The +2 rounds the four-texel average to nearest; the pair averages below truncate
          // instead, so 1 and 2 give 1.
          value = (at(2 * x, 2 * y, k) + at(2 * x + 1, 2 * y, k) + at(2 * x, 2 * y + 1, k) +
                   at(2 * x + 1, 2 * y + 1, k) + 2) / 4;
        } else if (in.width > 1) {
          value = (at(2 * x, y, k) + at(2 * x + 1, y, k)) / 2;
        } else {
          value = (at(x, 2 * y, k) + at(x, 2 * y + 1, k)) / 2;
        }
        out.texels[(static_cast<size_t>(y) * w + x) * components + k] = static_cast<std::uint8_t>(value);
      }
  return out;
}

}  // namespace

int GluPowerOfTwo(int value) {
  if (value <= 0) return 1;
  int power = 1;
  // Shifting until v is 1 or 3 reads the two leading bits: 5 ends at 1 and gives 4, 6 ends at 3
  // and gives 8, and 12 gives 16.
  for (unsigned v = static_cast<unsigned>(value);; v >>= 1, power *= 2) {
    if (v == 1) return power;
    if (v == 3) return power * 4;
  }
}

std::vector<MipLevel> BuildMipmapChain(const std::uint8_t* pixels, int width, int height,
                                       int components, int rowAlignment, int maxSize) {
  MipLevel source{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * components)};
  const size_t rowBytes = static_cast<size_t>(width) * components;
  // Rows start on alignment boundaries; 3 texels of 3 bytes with alignment 4 take 9 bytes but a
  // 12-byte stride.
  const size_t stride = (rowBytes + rowAlignment - 1) / rowAlignment * rowAlignment;
  for (int y = 0; y < height; ++y)
    std::copy(pixels + y * stride, pixels + y * stride + rowBytes, source.texels.begin() + y * rowBytes);

  int w = GluPowerOfTwo(width);
  int h = GluPowerOfTwo(height);
  // Both sides are halved together, keeping their ratio, until neither exceeds maxSize.
  while (w > maxSize || h > maxSize) {
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  std::vector<MipLevel> chain;
  // An image already at the target size is moved in without filtering.
  if (w == width && h == height) {
    chain.push_back(std::move(source));
  } else {
    chain.push_back(ScaleImage(source, components, w, h));
  }
  while (chain.back().width > 1 || chain.back().height > 1) chain.push_back(Halve(chain.back(), components));
  return chain;
}

}  // namespace gl11
