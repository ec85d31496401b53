// Load to packed RGB, 2048 x 2048, for three bitmap variants: our loader
// against SDL_LoadBMP + conversion to RGB24 and against stb_image, with a
// memcpy of the output as the floor. Prints min, median and max of
// interleaved rounds for ours and the floor, medians for the others, and
// ratios of medians.

#include <SDL.h>
#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "image/bitmap_loader.h"
#include "spread.h"

namespace {

constexpr int kSide = 2048;  // pixels
constexpr int kRuns = 21;    // timed rounds; the median of each contender is printed
constexpr std::size_t kOutputBytes = std::size_t{kSide} * kSide * 3;

using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

Bytes Headers(int bitCount, std::uint32_t compression, std::uint32_t colors, std::uint32_t imageBytes) {
  Bytes out{'B', 'M'};
  Put(out, 54 + colors * 4 + imageBytes, 4);
  Put(out, 0, 4);
  Put(out, 54 + colors * 4, 4);
  for (std::uint32_t v : {40u, std::uint32_t{kSide}, std::uint32_t{kSide}}) Put(out, v, 4);
  Put(out, 1, 2);
  Put(out, static_cast<std::uint32_t>(bitCount), 2);
  for (std::uint32_t v : {compression, imageBytes, 2835u, 2835u, colors, 0u}) Put(out, v, 4);
  for (std::uint32_t i = 0; i < colors; ++i) Put(out, i * 0x010307u & 0xFFFFFF, 4);
  return out;
}

// A picture with detail everywhere (no long runs) for the uncompressed
// variants, and one of horizontal bands (runs of 16 to 64) for RLE8.
std::uint8_t Index(int x, int y) { return static_cast<std::uint8_t>((x * 7 + y * 13 + (x * y >> 5)) & 0xFF); }

Bytes Rgb24() {
  Bytes file = Headers(24, 0, 0, kOutputBytes);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) file.insert(file.end(), {Index(x, y), Index(y, x), Index(x + y, x)});
  return file;
}

Bytes Paletted8() {
  Bytes file = Headers(8, 0, 256, std::uint32_t{kSide} * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) file.push_back(Index(x, y));
  return file;
}

Bytes Rle8() {
  Bytes stream;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide;) {
      const int run = std::min(16 + (x * 31 + y * 17) % 49, kSide - x);
      stream.insert(stream.end(), {static_cast<std::uint8_t>(run), Index(x, y / 8)});
      x += run;
    }
    stream.insert(stream.end(), {0, static_cast<std::uint8_t>(y + 1 == kSide ? 1 : 0)});
  }
  Bytes file = Headers(8, 1, 256, static_cast<std::uint32_t>(stream.size()));
  file.insert(file.end(), stream.begin(), stream.end());
  return file;
}

// Times every contender once per round, round after round, so that a
// machine that gets busier or quieter meanwhile affects them all alike.
// A contender that fails is reported as -1.
std::vector<Spread> MsInterleaved(const std::vector<std::function<bool()>>& contenders) {
  std::vector<std::vector<double>> times(contenders.size());
  std::vector<bool> failed(contenders.size(), false);
  for (int run = 0; run < kRuns; ++run)
    for (std::size_t i = 0; i < contenders.size(); ++i) {
      if (failed[i]) continue;
      const auto start = std::chrono::steady_clock::now();
      failed[i] = !contenders[i]();
      times[i].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  std::vector<Spread> spreads;
  for (std::size_t i = 0; i < contenders.size(); ++i)
    spreads.push_back(failed[i] ? Spread{} : SpreadOf(times[i]));
  return spreads;
}

bool Ours(const std::string& file) {
  RgbImage* image = LoadBitmapImage(file.c_str());
  ReleaseRgbImage(image);
  return image != nullptr;
}

bool Sdl(const std::string& file) {
  SDL_Surface* surface = SDL_LoadBMP(file.c_str());
  if (surface == nullptr) return false;
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(surface);
  SDL_FreeSurface(rgb);
  return rgb != nullptr;
}

bool Stb(const std::string& file) {
  int w = 0, h = 0, n = 0;
  stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &n, 3);
  stbi_image_free(pixels);
  return pixels != nullptr;
}

std::string Cell(double ms) {
  char text[32];
  if (ms < 0) return "unsupported";
  std::snprintf(text, sizeof text, "%.2f ms", ms);
  return text;
}

}  // namespace

int main() {
  char folder[] = "/tmp/rozeva-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  struct Variant {
    const char* name;
    Bytes bytes;
  } variants[] = {{"24-bit", Rgb24()}, {"8-bit paletted", Paletted8()}, {"RLE8", Rle8()}};

  Bytes source(kOutputBytes, 0x5A);
  auto floor = [&] {
    auto* out = static_cast<std::uint8_t*>(std::malloc(kOutputBytes));
    std::memcpy(out, source.data(), kOutputBytes);
    const bool ok = out[kOutputBytes - 1] == 0x5A;
    std::free(out);
    return ok;
  };
  std::printf("2048 x 2048 to packed RGB, %d interleaved runs\n"
              "floor: malloc + memcpy of the %zu-byte output\n\n", kRuns, kOutputBytes);
  std::printf("%-15s %23s %23s %13s %11s %12s %11s\n", "variant", "ours min/median/max",
              "floor min/median/max", "SDL+convert", "stb_image", "ours/faster", "ours/floor");
  for (const Variant& v : variants) {
    const std::string file = std::string(folder) + "/bench.bmp";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    std::fwrite(v.bytes.data(), 1, v.bytes.size(), out);
    std::fclose(out);
    const std::vector<Spread> ms = MsInterleaved(
        {[&] { return Ours(file); }, [&] { return Sdl(file); }, [&] { return Stb(file); }, floor});
    const Spread ours = ms[0], floorMs = ms[3];
    const double sdl = ms[1].median, stb = ms[2].median;
    double faster = sdl;
    if (stb >= 0 && (faster < 0 || stb < faster)) faster = stb;
    std::printf("%-15s %6.2f/%6.2f/%6.2f ms %6.2f/%6.2f/%6.2f ms %13s %11s %11.2fx %10.2fx\n", v.name,
                ours.min, ours.median, ours.max, floorMs.min, floorMs.median, floorMs.max,
                Cell(sdl).c_str(), Cell(stb).c_str(), ours.median / faster,
                ours.median / floorMs.median);
    std::remove(file.c_str());
  }
  rmdir(folder);
  return 0;
}
