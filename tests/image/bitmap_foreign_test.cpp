// Bitmaps written by other programs (ImageMagick, Pillow) at test time, and
// the demo's own six textures: each is decoded by our loader and compared
// pixel for pixel with ImageMagick's decoding of the same file.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image/bitmap_loader.h"
#include "platform/window/scripted_services.h"
#include "support/bitmap_bytes.h"

namespace {

using testbmp::Bytes;

int Shell(const std::string& command) { return std::system((command + " 2>&1").c_str()); }

// ImageMagick's reading of the file: RGB rows, top row first.
Bytes ReferenceRgb(const std::string& file) {
  const std::string out = file + ".rgb";
  if (Shell("convert '" + file + "' -depth 8 RGB:'" + out + "'") != 0) return {};
  return testbmp::ReadFile(out);
}

struct Layout {
  std::uint32_t headerSize;
  std::uint16_t bitCount;
  std::uint32_t compression;
};

// The DIB header fields of a file with a file header.
Layout LayoutOf(const Bytes& file) {
  auto u32 = [&](std::size_t at) {
    return std::uint32_t{file[at]} | file[at + 1] << 8 | file[at + 2] << 16 | std::uint32_t{file[at + 3]} << 24;
  };
  const std::uint32_t size = u32(14);
  if (size == 12) return {size, static_cast<std::uint16_t>(file[24] | file[25] << 8), 0};
  return {size, static_cast<std::uint16_t>(file[28] | file[29] << 8), u32(30)};
}

void ExpectSameAsImageMagick(const std::string& file) {
  platform::ScriptedServices scripted;
  platform::ScopedServices scope(scripted);
  RgbImage* image = LoadBitmapImage(file.c_str());
  ASSERT_NE(image, nullptr) << (scripted.shown.empty() ? "" : scripted.shown[0].text);
  const Bytes reference = ReferenceRgb(file);
  const std::size_t rowBytes = static_cast<std::size_t>(image->width) * 3;
  ASSERT_EQ(reference.size(), rowBytes * image->height);
  // Our rows come bottom row first.
  std::size_t differing = 0;
  for (int row = 0; row < image->height; ++row) {
    const std::uint8_t* ours = image->pixels + static_cast<std::size_t>(image->height - 1 - row) * rowBytes;
    const std::uint8_t* theirs = &reference[row * rowBytes];
    for (std::size_t i = 0; i < rowBytes; ++i) differing += ours[i] != theirs[i];
  }
  EXPECT_EQ(differing, 0u);
  ReleaseRgbImage(image);
}

struct ForeignCase {
  const char* what;
  std::string command;  // writes out.bmp in the scratch folder from src.png
  Layout layout;
};

TEST(ForeignBitmaps, DecodeLikeImageMagickDecodesThem) {
  testbmp::ScratchDir dir;
  const std::string d = dir.Path();
  // 37 x 23: odd rows that need padding in every depth.
  ASSERT_EQ(Shell("convert -size 37x23 -seed 5 plasma:tomato-steelblue '" + d + "/src.png'"), 0);
  const std::string src = "'" + d + "/src.png'";
  const std::string out = "'" + d + "/out.bmp'";
  // Debian's own interpreter, the one python3-pil belongs to.
  const std::string pil = "/usr/bin/python3 -c \"from PIL import Image; Image.open('" + d + "/src.png')";
  const std::string pilSave = ".save('" + d + "/out.bmp')\"";
  const ForeignCase cases[] = {
      {"ImageMagick BMP3 24-bit", "convert " + src + " -type truecolor -compress none BMP3:" + out, {40, 24, 0}},
      {"ImageMagick BMP3 8-bit palette", "convert " + src + " -colors 200 -type palette -compress none BMP3:" + out, {40, 8, 0}},
      {"ImageMagick BMP3 4-bit palette", "convert " + src + " -colors 12 -type palette -compress none BMP3:" + out, {40, 4, 0}},
      {"ImageMagick BMP3 1-bit", "convert " + src + " -monochrome -compress none BMP3:" + out, {40, 1, 0}},
      {"ImageMagick BMP3 RLE8", "convert " + src + " -colors 60 -type palette -compress RLE BMP3:" + out, {40, 8, 1}},
      {"ImageMagick BMP3 RLE8, flat areas",
       "convert " + src + " -colors 5 -scale 10% -scale 37x23! -type palette -compress RLE BMP3:" + out, {40, 8, 1}},
      {"ImageMagick BMP2 core header 24-bit", "convert " + src + " -type truecolor -compress none BMP2:" + out, {12, 24, 0}},
      {"ImageMagick BMP2 core header 8-bit", "convert " + src + " -colors 100 -type palette -compress none BMP2:" + out, {12, 8, 0}},
      {"Pillow RGB", pil + ".convert('RGB')" + pilSave, {40, 24, 0}},
      {"Pillow P (adaptive palette)", pil + ".convert('P', palette=Image.ADAPTIVE, colors=77)" + pilSave, {40, 8, 0}},
      {"Pillow L (grey)", pil + ".convert('L')" + pilSave, {40, 8, 0}},
      {"Pillow 1 (dithered)", pil + ".convert('1')" + pilSave, {40, 1, 0}},
      {"Pillow RGBA", pil + ".convert('RGBA')" + pilSave, {40, 32, 0}},
  };
  for (const ForeignCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove((d + "/out.bmp").c_str());
    ASSERT_EQ(Shell(c.command), 0) << c.command;
    const Layout layout = LayoutOf(testbmp::ReadFile(d + "/out.bmp"));
    // Make sure the writer produced the variant this case is about.
    EXPECT_EQ(layout.headerSize, c.layout.headerSize);
    EXPECT_EQ(layout.bitCount, c.layout.bitCount);
    EXPECT_EQ(layout.compression, c.layout.compression);
    ExpectSameAsImageMagick(d + "/out.bmp");
  }
}

TEST(ForeignBitmaps, ImageMagicksDefaultVersion5HeaderIsUnknown) {
  testbmp::ScratchDir dir;
  const std::string file = dir.Path() + "/v5.bmp";
  ASSERT_EQ(Shell("convert -size 8x8 gradient:red-blue BMP:'" + file + "'"), 0);
  ASSERT_EQ(LayoutOf(testbmp::ReadFile(file)).headerSize, 124u);
  platform::ScriptedServices scripted;
  platform::ScopedServices scope(scripted);
  EXPECT_EQ(LoadBitmapImage(file.c_str()), nullptr);
  ASSERT_EQ(scripted.shown.size(), 1u);
  EXPECT_EQ(scripted.shown[0].text, "Unknown DIB file format.");
}

TEST(DemoTextures, LoadWithoutABoxAndMatchImageMagick) {
  for (const char* name : {"di03.bmp", "de04.bmp", "ze05.bmp", "re07.bmp", "va08.bmp", "du09.bmp"}) {
    SCOPED_TRACE(name);
    const std::string file = std::string(ROZEVA_SOURCE_DIR) + "/assets/" + name;
    testbmp::ScratchDir dir;
    // ImageMagick tells a bare DIB only by its name.
    const std::string copy = dir.Path() + "/" + name + (name == std::string("re07.bmp") ? ".dib" : "");
    ASSERT_EQ(Shell("cp '" + file + "' '" + copy + "'"), 0);
    ExpectSameAsImageMagick(copy);
  }
}

}  // namespace
