// Makes the demo's six cube textures, 256 x 256 each, every one stored in a
// different bitmap variant so that the demo itself exercises the loader:
//   di03.bmp  plasma              24-bit, file header
//   de04.bmp  rippled rings       8-bit, 256 colours, file header
//   ze05.bmp  bevelled tiles      8-bit, core header, file header
//   re07.bmp  marble              24-bit, bare DIB (no file header)
//   va08.bmp  lettering           RLE8, 8 colours, file header
//   du09.bmp  sunset              4-bit, 16 colours, file header
// Usage: make_textures [output folder]   (default: assets)
// The output depends on nothing but this file: same bytes on every run.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 256;         // pixels on a side
constexpr int kFrame = 6;          // width of the bevelled frame, pixels
constexpr double kTau = 6.283185307179586;
// Compression code 1 in the info header means RLE8; 0 is used for the uncompressed files.
constexpr std::uint32_t kRle8 = 1;

using Bytes = std::vector<std::uint8_t>;
// Held as r, g, b, but every writer emits b, g, r, which is the order that BMP pixels and palette
// entries use.
struct Rgb {
  std::uint8_t r, g, b;
};
// Pictures are held top row first; the writers store them bottom row first.
using Picture = std::vector<Rgb>;        // kSize * kSize
using Indexed = std::vector<std::uint8_t>;  // palette indices, kSize * kSize

// Rounds to the nearest value by adding 0.5 before truncating, after saturating. For example,
// 254.6 becomes 255, and -3 becomes 0.
std::uint8_t Clamp(double v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); }

Rgb Mix(Rgb a, Rgb b, double t) {
  return {Clamp(a.r + (b.r - a.r) * t), Clamp(a.g + (b.g - a.g) * t), Clamp(a.b + (b.b - a.b) * t)};
}

Rgb Scale(Rgb c, double f) { return {Clamp(c.r * f), Clamp(c.g * f), Clamp(c.b * f)}; }

// Brightness of the bevelled frame at (x, y): above 1 on the lit top and
// left edges, below 1 on the bottom and right, 1 inside.
double FrameLight(int x, int y) {
  const int right = kSize - 1 - x;
  const int bottom = kSize - 1 - y;
  const int nearest = std::min(std::min(x, y), std::min(right, bottom));
  if (nearest >= kFrame) return 1.0;
  // Lit when the nearest edge is the top, or the left edge above the anti-diagonal. For example,
  // (2, 100) has x as its nearest edge and x + y = 102 < 256, so it gives 1.45. At (253, 100) the
  // right edge is nearest, so it gives 0.55.
  if (nearest == x || nearest == y) return (x + y < kSize) || nearest == y ? 1.45 : 0.55;
  return 0.55;
}

// ---- file writers ---------------------------------------------------------

void Put16(Bytes& out, std::uint32_t v) {
  // Little-endian: the low byte is written first.
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The 14-byte file header: signature, total file size, a zero for the two reserved 16-bit fields,
// and the byte offset of the pixel data from the start of the file.
void PutFileHeader(Bytes& out, std::uint32_t fileSize, std::uint32_t pixelOffset) {
  out.push_back('B');
  out.push_back('M');
  Put32(out, fileSize);
  Put32(out, 0);
  Put32(out, pixelOffset);
}

// The 40-byte info header. A positive height marks bottom-up rows. A colours-used value of 0
// stands for the full 2^bitCount palette.
void PutInfoHeader(Bytes& out, int bitCount, std::uint32_t compression, std::uint32_t imageBytes,
                   std::uint32_t colorsUsed) {
  Put32(out, 40);
  Put32(out, kSize);
  Put32(out, kSize);
  Put16(out, 1);
  Put16(out, bitCount);
  Put32(out, compression);
  Put32(out, imageBytes);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, colorsUsed);
  Put32(out, 0);
}

// Core headers take 3-byte palette entries, and info headers take 4-byte entries with a zero
// fourth byte.
void PutPalette(Bytes& out, const std::vector<Rgb>& palette, bool core) {
  for (const Rgb& c : palette) {
    out.insert(out.end(), {c.b, c.g, c.r});
    if (!core) out.push_back(0);
  }
}

Bytes Rows24(const Picture& picture) {
  Bytes rows;
  for (int y = kSize - 1; y >= 0; --y)
    for (int x = 0; x < kSize; ++x) {
      const Rgb& c = picture[y * kSize + x];
      rows.insert(rows.end(), {c.b, c.g, c.r});
    }
  return rows;  // 768-byte rows need no padding
}

Bytes Rows8(const Indexed& picture) {
  Bytes rows;
  for (int y = kSize - 1; y >= 0; --y)
    rows.insert(rows.end(), picture.begin() + y * kSize, picture.begin() + (y + 1) * kSize);
  return rows;
}

// Two pixels per byte, with the left one in the high nibble. Indices must be below 16, or they
// spill into the neighbour's nibble.
Bytes Rows4(const Indexed& picture) {
  Bytes rows;
  for (int y = kSize - 1; y >= 0; --y)
    for (int x = 0; x < kSize; x += 2)
      rows.push_back(static_cast<std::uint8_t>(picture[y * kSize + x] << 4 | picture[y * kSize + x + 1]));
  return rows;
}

// Runs of 3 or more equal pixels become encoded runs; what lies between
// them goes out as literal runs (or as single-pixel runs when shorter
// than 3, which literal runs cannot be).
Bytes Rle8(const Indexed& picture) {
  // Both the encoded and the literal counts are stored in a single byte.
  constexpr int kMaxRun = 255;
  Bytes out;
  for (int y = kSize - 1; y >= 0; --y) {
    const std::uint8_t* row = &picture[y * kSize];
    int x = 0;
    while (x < kSize) {
      // Counts how many pixels from x equal row[x], stopping at the row end or at 255.
      int run = 1;
      while (x + run < kSize && run < kMaxRun && row[x + run] == row[x]) ++run;
      if (run >= 3) {
        out.insert(out.end(), {static_cast<std::uint8_t>(run), row[x]});
        x += run;
        continue;
      }
      // Gathers pixels up to the next point where three equal pixels begin, so that the following
      // pass encodes that run.
      int literal = 0;
      while (x + literal < kSize && literal < kMaxRun) {
        const int at = x + literal;
        if (at + 2 < kSize && row[at] == row[at + 1] && row[at] == row[at + 2]) break;
        ++literal;
      }
      // An absolute run needs at least 3 pixels, because 0 followed by 0, 1 or 2 is an escape
      // code. Shorter stretches go out as runs of length 1.
      if (literal < 3) {
        for (int i = 0; i < literal; ++i) out.insert(out.end(), {1, row[x + i]});
      } else {
        out.insert(out.end(), {0, static_cast<std::uint8_t>(literal)});
        out.insert(out.end(), row + x, row + x + literal);
        // Absolute runs must end on a 16-bit boundary, so odd lengths take a pad byte.
        if (literal % 2 != 0) out.push_back(0);
      }
      x += literal;
    }
    // Escape code 0,0 ends a row and 0,1 ends the bitmap. Because rows are written bottom first, y
    // == 0 is the last row.
    out.insert(out.end(), {0, static_cast<std::uint8_t>(y == 0 ? 1 : 0)});  // end of row, or of bitmap
  }
  return out;
}

// Offsets inside the DIB move by the 14 bytes of the file header placed in front of it.
Bytes WithFileHeader(const Bytes& dib, std::uint32_t pixelOffsetInDib) {
  Bytes file;
  PutFileHeader(file, static_cast<std::uint32_t>(14 + dib.size()), 14 + pixelOffsetInDib);
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

Bytes Bitmap24(const Picture& picture, bool fileHeader) {
  Bytes dib;
  const Bytes rows = Rows24(picture);
  PutInfoHeader(dib, 24, 0, static_cast<std::uint32_t>(rows.size()), 0);
  dib.insert(dib.end(), rows.begin(), rows.end());
  // With no palette, the pixels follow the 40-byte header directly. Without a file header the
  // result is a bare DIB, which is how re07.bmp is stored.
  return fileHeader ? WithFileHeader(dib, 40) : dib;
}

Bytes BitmapIndexed(const Indexed& picture, const std::vector<Rgb>& palette, int bitCount,
                    std::uint32_t compression, std::uint32_t colorsUsed) {
  // Picks the pixel encoding: RLE8 when asked for, packed nibbles for 4 bits, and otherwise one
  // byte per pixel.
  const Bytes rows = compression == kRle8 ? Rle8(picture) : bitCount == 4 ? Rows4(picture) : Rows8(picture);
  Bytes dib;
  PutInfoHeader(dib, bitCount, compression, static_cast<std::uint32_t>(rows.size()), colorsUsed);
  PutPalette(dib, palette, false);
  // Pixels begin after the header and palette. For 256 colours that is 40 + 256 × 4 = 1064 bytes
  // into the DIB.
  const auto offset = static_cast<std::uint32_t>(dib.size());
  dib.insert(dib.end(), rows.begin(), rows.end());
  return WithFileHeader(dib, offset);
}

Bytes BitmapCore8(const Indexed& picture, const std::vector<Rgb>& palette) {
  Bytes dib;
  // A 12-byte core header with 16-bit width and height and no compression field, followed by
  // 3-byte palette entries.
  Put32(dib, 12);
  Put16(dib, kSize);
  Put16(dib, kSize);
  Put16(dib, 1);
  Put16(dib, 8);
  PutPalette(dib, palette, true);
  const auto offset = static_cast<std::uint32_t>(dib.size());
  const Bytes rows = Rows8(picture);
  dib.insert(dib.end(), rows.begin(), rows.end());
  return WithFileHeader(dib, offset);
}

// ---- shared procedural pieces ---------------------------------------------

// A smooth pseudo-random value in [0, 1] that repeats every `period` units,
// so the textures tile.
double Hash(int x, int y) {
  // Mixes the two coordinates into 16 bits and scales them to [0, 1]. Equal inputs always give
  // equal outputs, which is what keeps the files identical on every run.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double ValueNoise(double x, double y, int period) {
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  // Lattice indices wrap modulo period, and the double modulo maps negatives into range. A lattice
  // point at period therefore repeats the one at 0.
  auto at = [&](int ix, int iy) { return Hash(((ix % period) + period) % period, ((iy % period) + period) % period); };
  // Bilinear blend of the four corners, with smoothstep weights 3t² − 2t³ so that the slope is
  // flat at each lattice point.
  const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

// Octave i uses a period of 8 × 2^i cells and an amplitude of 0.5^(i+1). With 4 octaves that is 8,
// 16, 32 and 64 cells, and the sum stays below 0.9375.
double Fbm(double x, double y, int octaves) {
  double sum = 0, amplitude = 0.5;
  int period = 8;
  for (int i = 0; i < octaves; ++i, amplitude *= 0.5, period *= 2)
    sum += amplitude * ValueNoise(x * period / kSize, y * period / kSize, period);
  return sum;
}

// ---- the six designs -------------------------------------------------------

Picture Plasma() {
  Picture p(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double u = kTau * x / kSize, v = kTau * y / kSize;
      const double value = std::sin(2 * u) + std::sin(3 * v + std::sin(u)) + std::sin(u + 2 * v) +
                           std::sin(std::sin(2 * v) * 2 + 3 * u);
      // Through a cyclic palette: violet, magenta, orange, pale gold, teal.
      const Rgb stops[] = {{45, 15, 90}, {190, 45, 140}, {250, 140, 60}, {255, 232, 160}, {35, 150, 165}, {45, 15, 90}};
      // The four sines give a value in [-4, 4], so t lies in [-1.5, 1.5]. Its fractional part
      // times 5 selects one of five segments. For example, value 2 gives t = 0.75, then 3.75, so
      // stops 3 and 4 are mixed at 0.75.
      double t = value / 4.0 * 1.5;
      t = (t - std::floor(t)) * 5.0;
      const int k = static_cast<int>(t);
      const Rgb c = Mix(stops[k], stops[k + 1], t - k);
      p[y * kSize + x] = Scale(c, FrameLight(x, y));
    }
  return p;
}

// A cyclic palette: deep blue, teal, pale gold, copper, back to blue.
std::vector<Rgb> RingPalette() {
  const Rgb stops[] = {{12, 20, 70}, {20, 140, 160}, {250, 235, 170}, {200, 90, 30}, {12, 20, 70}};
  std::vector<Rgb> palette;
  for (int i = 0; i < 256; ++i) {
    // 64 palette entries per segment. At i = 255, t is 3.98, so k + 1 never passes the last stop.
    const double t = i / 64.0;
    const int k = static_cast<int>(t);
    palette.push_back(Mix(stops[k], stops[k + 1], t - k));
  }
  return palette;
}

Indexed Rings() {
  Indexed p(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double d1 = std::hypot(x - 128.0, y - 128.0);
      const double d2 = std::hypot(x - 40.0, y - 216.0);
      const double d3 = std::hypot(x - 216.0, y - 40.0);
      const double value = d1 * 6.0 + 28 * std::sin(d2 / 9.0) + 28 * std::sin(d3 / 11.0);
      // Keeps the low eight bits, so the rings cycle through all 256 palette colours.
      int index = static_cast<int>(value) & 0xFF;
      // The frame uses palette entry 128, the pale gold stop, for lit edges and entry 0, deep
      // blue, for shaded ones.
      if (FrameLight(x, y) != 1.0) index = FrameLight(x, y) > 1 ? 128 : 0;
      p[y * kSize + x] = static_cast<std::uint8_t>(index);
    }
  return p;
}

// 8 hues × 32 shades fill the 256-entry palette exactly, and an index is hue × 32 + shade.
constexpr int kTileHues = 8;
constexpr int kTileShades = 32;

std::vector<Rgb> TilePalette() {
  const Rgb hues[kTileHues] = {{200, 60, 50},  {230, 160, 40}, {70, 160, 80},  {40, 110, 190},
                               {140, 70, 170}, {30, 150, 150}, {210, 200, 180}, {60, 60, 70}};
  std::vector<Rgb> palette;
  for (const Rgb& hue : hues)
    for (int s = 0; s < kTileShades; ++s) palette.push_back(Scale(hue, 0.25 + 1.2 * s / (kTileShades - 1)));
  return palette;
}

Indexed Tiles() {
  constexpr int kTile = 64;
  constexpr int kGrout = 3;
  constexpr int kBevel = 7;
  // Tiles draw on hues 0 to 6 only. Hue 7, the dark grey, is kept for the grout.
  const int pattern[4][4] = {{0, 1, 3, 2}, {4, 6, 0, 5}, {3, 2, 4, 1}, {5, 0, 6, 3}};
  Indexed p(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int tx = x % kTile, ty = y % kTile;
      const int hue = pattern[y / kTile][x / kTile];
      double light = 0.62 + 0.12 * (Fbm(x, y, 4) - 0.5);
      const int inner = std::min(std::min(tx, ty), std::min(kTile - 1 - tx, kTile - 1 - ty));
      int index;
      if (inner < kGrout) {
        // 7 × 32 + 6 = 230: shade 6 of the dark grey hue.
        index = 7 * kTileShades + 6;  // dark grout
      } else {
        // Across this line and the next two, a bevel pixel ends at 0.95 when tx + ty < 64 and tx ≠
        // ty, and at 0.3 otherwise. The first case covers the top and left bevels, the second the
        // bottom and right.
        if (inner < kGrout + kBevel) light = (tx < ty) == (tx + ty < kTile) ? 0.95 : (ty < tx && tx + ty < kTile ? 0.95 : 0.3);
        if (inner < kGrout + kBevel && tx + ty >= kTile && ty > tx) light = 0.3;
        if (inner < kGrout + kBevel && tx + ty >= kTile && tx >= ty) light = 0.3;
        // Rounds to the nearest shade: 0.95 gives 29 and 0.3 gives 9. The min guards against an
        // index past 31.
        const int shade = static_cast<int>(light * (kTileShades - 1) + 0.5);
        index = hue * kTileShades + std::min(shade, kTileShades - 1);
      }
      p[y * kSize + x] = static_cast<std::uint8_t>(index);
    }
  return p;
}

Picture Marble() {
  const Rgb stone{236, 226, 205}, vein{110, 45, 30}, warm{200, 150, 110};
  Picture p(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double turbulence = Fbm(x, y, 4);
      // Two tilted sine waves distorted by noise. Veins appear where a wave crosses zero, because
      // 1 − |wave| peaks there. The higher power makes the second set thinner.
      const double wave = std::sin(kTau * (x + y) / kSize * 2 + turbulence * 6.0);
      const double wave2 = std::sin(kTau * (x - 2 * y) / kSize + Fbm(x + 61, y + 17, 4) * 5.0);
      const double veins = std::max(std::pow(1 - std::fabs(wave), 4), 0.6 * std::pow(1 - std::fabs(wave2), 8));
      // Swapping the coordinates and offsetting them makes this noise differ from the turbulence
      // fields.
      Rgb c = Mix(stone, warm, Fbm(y + 97, x + 31, 3) * 0.8);
      c = Mix(c, vein, veins * 0.7);
      p[y * kSize + x] = Scale(c, FrameLight(x, y));
    }
  return p;
}

// 5 x 7 letters, '#' set.
const char* Glyph(char letter) {
  switch (letter) {
    case 'R': return "####.#...##...#####.#.#..#..#.#...#";
    case 'O': return ".###.#...##...##...##...##...#.###.";
    case 'Z': return "#####....#...#...#...#...#....#####";
    case 'E': return "######....#....####.#....#....#####";
    case 'V': return "#...##...##...##...##...#.#.#...#..";
    case 'A': return ".###.#...##...#######...##...##...#";
    default: return "...................................";
  }
}

// The enumerators are indices into the 8-entry LetterPalette, in the same order.
enum LetterColor : std::uint8_t { kStripeA, kStripeB, kShadow, kLetter, kLetterEdge, kFrameLit, kFrameDark, kAccent };

std::vector<Rgb> LetterPalette() {
  return {{40, 30, 90}, {60, 45, 130}, {15, 10, 30}, {255, 214, 90}, {255, 250, 220}, {150, 140, 220}, {20, 15, 50}, {240, 80, 120}};
}

void DrawText(Indexed& p, const std::string& text, int top, int scale, int dx, int dy, std::uint8_t color) {
  // Each letter takes 5 cells plus a 1-cell gap, less the gap after the last letter. For "ZEVA" at
  // scale 7 that is 4 × 42 − 7 = 161 pixels, so left = 47.
  const int width = static_cast<int>(text.size()) * 6 * scale - scale;
  const int left = (kSize - width) / 2;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* glyph = Glyph(text[i]);
    for (int gy = 0; gy < 7; ++gy)
      for (int gx = 0; gx < 5; ++gx) {
        if (glyph[gy * 5 + gx] != '#') continue;
        for (int sy = 0; sy < scale; ++sy)
          for (int sx = 0; sx < scale; ++sx) {
            // dx and dy offset the whole text, which is how the drop shadow is drawn.
            const int x = left + static_cast<int>(i) * 6 * scale + gx * scale + sx + dx;
            const int y = top + gy * scale + sy + dy;
            if (x >= 0 && x < kSize && y >= 0 && y < kSize) {
              // The top-left pixel row of each cell catches the light.
              const bool edge = color == kLetter && (sy == 0 || sx == 0);
              p[y * kSize + x] = edge ? std::uint8_t{kLetterEdge} : color;
            }
          }
      }
  }
}

Indexed Lettering() {
  Indexed p(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Diagonal stripes 16 pixels wide, alternating between the two stripe colours.
      std::uint8_t c = ((x + y) / 16) % 2 == 0 ? kStripeA : kStripeB;
      if (y >= 116 && y < 124 && x >= 24 && x < 232) c = kAccent;  // rule between the lines
      const double light = FrameLight(x, y);
      if (light != 1.0) c = light > 1 ? kFrameLit : kFrameDark;
      p[y * kSize + x] = c;
    }
  constexpr int kScale = 7;
  // Shadows are drawn first so that the letters drawn 5 pixels up and left overwrite them.
  DrawText(p, "RO", 50, kScale, 5, 5, kShadow);
  DrawText(p, "RO", 50, kScale, 0, 0, kLetter);
  DrawText(p, "ZEVA", 140, kScale, 5, 5, kShadow);
  DrawText(p, "ZEVA", 140, kScale, 0, 0, kLetter);
  return p;
}

std::vector<Rgb> SunsetPalette() {
  return {{20, 10, 45},   {45, 15, 80},   {80, 20, 110},  {125, 25, 130}, {170, 35, 135}, {210, 55, 125},
          {240, 90, 110}, {250, 130, 90}, {252, 170, 70}, {255, 210, 80}, {255, 240, 150}, {10, 5, 25},
          {0, 200, 220},  {0, 120, 170},  {255, 255, 255}, {30, 20, 60}};
}

Indexed Sunset() {
  // A 4 × 4 ordered-dither matrix. Each entry becomes the threshold (n + 0.5) / 16.
  constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  constexpr int kHorizon = 176;
  Indexed p(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double dither = (kBayer[y % 4][x % 4] + 0.5) / 16.0;
      int index;
      if (y < kHorizon) {
        // Sky: dark at the top, glowing toward the horizon, with the sun's
        // disc cut by widening bands near its bottom.
        const double sky = y / static_cast<double>(kHorizon) * 6.0;
        // The sky value runs from 0 to just under 6 down to the horizon. For example, y = 88 gives
        // 3, and the dither lifts some pixels to 4. The result is capped at index 6.
        index = std::min(6, static_cast<int>(sky + dither));
        const double d = std::hypot(x - 128.0, y - 120.0);
        // Bands widen toward the bottom. At y = 122, (12 % 12) = 0 < 2 cuts a band, while at y =
        // 130, 8 < 3 fails and the disc shows.
        const bool band = y > 110 && ((y - 110) % 12) < (y - 110) / 10 + 1;
        // Sun colours are indices 7 to 10, brighter toward the top. Near y = 50 the value passes
        // 10 and is capped there.
        if (d < 70 && !band) index = std::min(10, 7 + static_cast<int>((120 - y) / 70.0 * 3 + 1.5 + dither));
      } else {
        // Ground: a perspective grid in cyan on a dark plain.
        const double depth = (y - kHorizon + 1) / 80.0;
        const double gx = (x - 128.0) / depth;
        // Vertical lines converge as depth shrinks. Horizontal lines fall wherever 40 / depth
        // crosses a multiple of 8, so they grow denser toward the horizon.
        const bool line = std::fmod(std::fabs(gx) + 8, 32.0) < 2.2 / depth + 1 ||
                          std::fmod(1.0 / depth * 40.0, 8.0) < 1.2;
        // Near grid lines use index 12 and far ones 13. The plain is index 11, with 5 of the 16
        // dither cells (n ≤ 4) speckled in index 15.
        index = line ? (depth > 0.5 ? 12 : 13) : (dither < 0.3 ? 15 : 11);
      }
      const double light = FrameLight(x, y);
      // The frame uses white, index 14, for lit edges and the darkest purple, index 0, for shaded
      // ones.
      if (light != 1.0) index = light > 1 ? 14 : 0;
      p[y * kSize + x] = static_cast<std::uint8_t>(index);
    }
  return p;
}

// Fails if the file cannot be opened, fully written or closed. The size line is printed even when
// the write fails.
bool Save(const std::string& folder, const char* name, const Bytes& bytes) {
  const std::string path = folder + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::perror(path.c_str());
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
  return written && closed;
}

}  // namespace

int main(int argc, char** argv) {
  // With no argument, files go to the folder named assets.
  const std::string folder = argc > 1 ? argv[1] : "assets";
  std::vector<Rgb> letters = LetterPalette();
  // Each later Save runs before "&& ok", so every file is attempted even after an earlier one
  // fails.
  bool ok = Save(folder, "di03.bmp", Bitmap24(Plasma(), true));
  ok = Save(folder, "de04.bmp", BitmapIndexed(Rings(), RingPalette(), 8, 0, 0)) && ok;
  ok = Save(folder, "ze05.bmp", BitmapCore8(Tiles(), TilePalette())) && ok;
  ok = Save(folder, "re07.bmp", Bitmap24(Marble(), false)) && ok;
  ok = Save(folder, "va08.bmp", BitmapIndexed(Lettering(), letters, 8, kRle8, static_cast<std::uint32_t>(letters.size()))) && ok;
  ok = Save(folder, "du09.bmp", BitmapIndexed(Sunset(), SunsetPalette(), 4, 0, 16)) && ok;
  return ok ? 0 : 1;
}
