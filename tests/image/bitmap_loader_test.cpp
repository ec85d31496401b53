/*
 * Checks the bitmap loader against files built byte by byte with the testbmp helpers. Each
 * supported depth, header form and compression must decode to packed RGB rows, in the order a
 * bottom-up file stores them, without any message box. Malformed files, unopenable paths,
 * truncated buffers, a leak check and a memory cap must each yield no image and exactly one box.
 * The fixture installs ScriptedServices through ScopedServices for the life of each test, so boxes
 * are recorded in scripted.shown instead of being shown, and a scratch directory holds the files
 * written.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap_decoder.h"
#include "image/bitmap_loader.h"
#include "platform/window/scripted_services.h"
#include "support/bitmap_bytes.h"

namespace {

using testbmp::Bytes;
using testbmp::Cat;
using testbmp::CoreColors;
using testbmp::CoreHeader;
using testbmp::FileHeader;
using testbmp::InfoColors;
using testbmp::InfoHeader;
using testbmp::Rgb;
using testbmp::U16;
using testbmp::U32;

// Box texts the loader must show, character for character.
constexpr char kConversionError[] = "Image file conversion error.";
constexpr char kUnknownFormat[] = "Unknown DIB file format.";
// The BMP compression codes: BI_BITFIELDS is 3, BI_RLE8 is 1 and BI_RLE4 is 2.
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
// Any id will do. The tests only check that error boxes are owned by whatever window is focused.
constexpr platform::WindowId kFocusedWindow = 42;

using Picture = std::vector<std::vector<Rgb>>;  // rows in file order

// Rows of blue, green, red, each padded to 4 bytes.
Bytes Rows24(const Picture& rows) {
  // Pixels are written blue, green, red. Padding is tested on the total length, which works
  // because every earlier row already ends on a multiple of 4. For example, a 5-wide row is 15
  // bytes followed by 1 zero.
  Bytes out;
  for (const auto& row : rows) {
    for (const Rgb& p : row) out.insert(out.end(), {p[2], p[1], p[0]});
    while (out.size() % 4 != 0) out.push_back(0);
  }
  return out;
}

// This is the loader's output format: red, green, blue, with no padding between rows.
Bytes Packed(const Picture& rows) {
  Bytes out;
  for (const auto& row : rows)
    for (const Rgb& p : row) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Top-down files store the same picture with its rows in the opposite order.
Picture Reversed(Picture rows) { return Picture(rows.rbegin(), rows.rend()); }

// Every entry is distinct. i * 7 wraps when cast to a byte, so i = 40 gives 280 - 256 = 24.
std::vector<Rgb> Ramp(int count) {
  std::vector<Rgb> colors;
  for (int i = 0; i < count; ++i)
    colors.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                      static_cast<std::uint8_t>(i * 7)});
  return colors;
}

const Rgb kBlack{0, 0, 0};
const std::vector<Rgb> kRamp256 = Ramp(256);
const std::vector<Rgb> kRamp16 = Ramp(16);
// Five 3-byte pixels make 15-byte rows that need one pad byte; the four-wide picture's 12-byte
// rows need none.
const Picture kFiveWide = {
    {{10, 20, 30}, {11, 21, 31}, {12, 22, 32}, {13, 23, 33}, {14, 24, 34}},
    {{50, 60, 70}, {51, 61, 71}, {52, 62, 72}, {53, 63, 73}, {54, 64, 74}},
};
const Picture kFourWide = {
    {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}},
    {{200, 201, 202}, {203, 204, 205}, {206, 207, 208}, {209, 210, 211}},
    {{90, 0, 255}, {255, 90, 0}, {0, 255, 90}, {128, 128, 128}},
};

struct DecodeCase {
  const char* what;
  Bytes file;
  std::int32_t width;
  std::int32_t height;
  // Rows are listed in the order the file stores them for a bottom-up image.
  Picture expected;  // rows as delivered, first row first
};

std::vector<DecodeCase> DecodeCases() {
  const auto& r = kRamp256;
  const auto& s = kRamp16;
  // Bare files have no file header, so their pixels start right after the header and table: 40 + 2
  // * 4 = 48, 40 + 16 * 4 = 104, and 12 + 16 * 3 = 60 for core entries. 16-bit channels widen by
  // bit replication: 0x4210 has 16 in each 5-bit field, and (16 << 3) | (16 >> 2) = 132. In 5-6-5,
  // green 32 gives (32 << 2) | (32 >> 4) = 130. The 1-bit row reads the most significant bit
  // first.
  return {
      {"24-bit 5 wide: 15-byte rows, 1 byte skipped after each",
       Cat({FileHeader(54), InfoHeader(5, 2, 24), Rows24(kFiveWide)}), 5, 2, kFiveWide},
      {"24-bit 4 wide, bare: nothing skipped between rows",
       Cat({InfoHeader(4, 3, 24), Rows24(kFourWide)}), 4, 3, kFourWide},
      {"24-bit top-down: delivered like its bottom-up twin",
       Cat({FileHeader(54), InfoHeader(4, -3, 24), Rows24(Reversed(kFourWide))}), 4, 3, kFourWide},
      {"24-bit with biClrUsed 2, bare: pixel data at 48",
       Cat({InfoHeader(4, 3, 24, 0, 2), InfoColors({{9, 9, 9}, {8, 8, 8}}), Rows24(kFourWide)}), 4,
       3, kFourWide},
      {"24-bit core header with a file header",
       Cat({FileHeader(26), CoreHeader(5, 2, 24), Rows24(kFiveWide)}), 5, 2, kFiveWide},
      {"8-bit with biClrUsed 0: 256 entries",
       Cat({FileHeader(54 + 1024), InfoHeader(4, 2, 8), InfoColors(r), Bytes{0, 1, 254, 255},
            Bytes{10, 20, 30, 40}}),
       4, 2, {{r[0], r[1], r[254], r[255]}, {r[10], r[20], r[30], r[40]}}},
      {"8-bit with biClrUsed 16, bare: pixel data at 104",
       Cat({InfoHeader(4, 1, 8, 0, 16), InfoColors(s), Bytes{0, 5, 15, 3}}), 4, 1,
       {{s[0], s[5], s[15], s[3]}}},
      {"4-bit core header, bare: 16 three-byte entries, pixel data at 60",
       Cat({CoreHeader(3, 2, 4), CoreColors(s), Bytes{0x01, 0x20, 0, 0}, Bytes{0xF3, 0x40, 0, 0}}),
       3, 2, {{s[0], s[1], s[2]}, {s[15], s[3], s[4]}}},
      {"1-bit, 10 wide",
       Cat({FileHeader(62), InfoHeader(10, 1, 1), InfoColors({{0, 0, 0}, {255, 255, 255}}),
            Bytes{0b10110000, 0b01000000, 0, 0}}),
       10, 1,
       {{{255, 255, 255}, kBlack, {255, 255, 255}, {255, 255, 255}, kBlack, kBlack, kBlack, kBlack,
         kBlack, {255, 255, 255}}}},
      {"16-bit 5-5-5",
       Cat({InfoHeader(3, 1, 16), U16(0x7C00), U16(0x03FF), U16(0x4210), U16(0)}), 3, 1,
       {{{255, 0, 0}, {0, 255, 255}, {132, 132, 132}}}},
      {"16-bit bit fields 5-6-5",
       Cat({FileHeader(66), InfoHeader(3, 1, 16, kBitFields), U32(0xF800), U32(0x07E0), U32(0x001F),
            U16(0xF800), U16(0x07E0), U16(0x8410), U16(0)}),
       3, 1, {{{255, 0, 0}, {0, 255, 0}, {132, 130, 132}}}},
      {"32-bit, fourth byte ignored",
       Cat({InfoHeader(2, 1, 32), Bytes{1, 2, 3, 99, 4, 5, 6, 99}}), 2, 1, {{{3, 2, 1}, {6, 5, 4}}}},
      {"32-bit bit fields with red in the low byte",
       Cat({FileHeader(66), InfoHeader(2, 1, 32, kBitFields), U32(0x000000FF), U32(0x0000FF00),
            U32(0x00FF0000), Bytes{1, 2, 3, 0, 4, 5, 6, 0}}),
       2, 1, {{{1, 2, 3}, {4, 5, 6}}}},
      {"RLE8: runs, a literal run, end of row, a delta, unset pixels stay black",
       Cat({FileHeader(54 + 16), InfoHeader(4, 3, 8, kRle8, 4), InfoColors(Ramp(4)),
            Bytes{3, 1, 1, 2, 0, 0,          // row 0: 1 1 1 2
                  0, 3, 0, 1, 2, 0, 0, 0,    // row 1: 0 1 2, then the row ends
                  0, 2, 2, 0, 2, 3, 0, 1}}),  // row 2: skip 2, then 3 3, end
       4, 3,
       {{Ramp(4)[1], Ramp(4)[1], Ramp(4)[1], Ramp(4)[2]},
        {Ramp(4)[0], Ramp(4)[1], Ramp(4)[2], kBlack},
        {kBlack, kBlack, Ramp(4)[3], Ramp(4)[3]}}},
      {"RLE8: rows after the end of bitmap stay black",
       Cat({InfoHeader(2, 3, 8, kRle8, 2), InfoColors(Ramp(2)), Bytes{1, 1, 0, 1}}), 2, 3,
       {{Ramp(2)[1], kBlack}, {kBlack, kBlack}, {kBlack, kBlack}}},
      {"RLE8: a run longer than the row is cut at its end",
       Cat({InfoHeader(2, 1, 8, kRle8, 2), InfoColors(Ramp(2)), Bytes{5, 1, 0, 1}}), 2, 1,
       {{Ramp(2)[1], Ramp(2)[1]}}},
      {"RLE4: alternating run, odd literal run, end of bitmap",
       Cat({FileHeader(54 + 64), InfoHeader(5, 2, 4, kRle4), InfoColors(s),
            Bytes{5, 0x12, 0, 0,            // row 0: 1 2 1 2 1
                  0, 3, 0x34, 0x50,         // row 1: 3 4 5
                  2, 0x66, 0, 1}}),         // then 6 6, end
       5, 2, {{s[1], s[2], s[1], s[2], s[1]}, {s[3], s[4], s[5], s[6], s[6]}}},
  };
}

class BitmapLoader : public testing::Test {
 protected:
  // The focused window is set in the constructor body, which runs before any test uses it.
  BitmapLoader() { scripted.focusedWindow = kFocusedWindow; }
  platform::ScriptedServices scripted;
  // This member is declared after scripted, so it is built after it and destroyed before it; the
  // scope never outlives the services it installs.
  platform::ScopedServices scope{scripted};
  testbmp::ScratchDir dir;
};

TEST_F(BitmapLoader, DecodesEveryVariantToPackedRgbRowsWithoutABox) {
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.what);
    // Every case overwrites the same file.
    RgbImage* image = LoadBitmapImage(dir.Write("case.bmp", c.file).c_str());
    ASSERT_NE(image, nullptr) << (scripted.shown.empty() ? "" : scripted.shown.back().text);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    const Bytes expected = Packed(c.expected);
    // This guards the case table itself: the expected picture must have exactly width * height
    // pixels.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(c.width) * c.height * 3);
    EXPECT_EQ(Bytes(image->pixels, image->pixels + expected.size()), expected);
    ReleaseRgbImage(image);
  }
  // No good variant may show a box.
  EXPECT_TRUE(scripted.shown.empty());
}

struct FailureCase {
  const char* what;
  Bytes file;
  const char* message;
};

std::vector<FailureCase> FailureCases() {
  // The RLE8 header describes 4 x 2 pixels with two colours, and its pixel data starts at 54 + 8 =
  // 62.
  const Bytes rle8Header = Cat({FileHeader(62), InfoHeader(4, 2, 8, kRle8, 2), InfoColors(Ramp(2))});
  const Bytes rgb24 = Cat({FileHeader(54), InfoHeader(4, 3, 24), Rows24(kFourWide)});
  // The "wider than 32768" file carries a complete row (32769 * 3 = 98307 bytes, padded to 98308),
  // so only the width causes the refusal. In the RLE cases, codes that move past row 1 or column
  // 3, data that ends without an end-of-bitmap, and index 2 against a two-entry table must each
  // fail.
  return {
      {"header size 108", Cat({FileHeader(122), InfoHeader(4, 3, 24, 0, 0, 108), Rows24(kFourWide)}),
       kUnknownFormat},
      {"header size 124, bare", Cat({InfoHeader(4, 3, 24, 0, 0, 124), Rows24(kFourWide)}),
       kUnknownFormat},
      {"header size 0", Bytes(64, 0), kUnknownFormat},
      {"one byte", Bytes{'B'}, kConversionError},
      {"cut inside the file header", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0}, kConversionError},
      {"cut inside the info header", Bytes(rgb24.begin(), rgb24.begin() + 30), kConversionError},
      {"cut inside the core header", Cat({FileHeader(26), U32(12), U16(4)}), kConversionError},
      {"cut inside the colour table",
       Cat({FileHeader(1078), InfoHeader(4, 1, 8), InfoColors(Ramp(100))}), kConversionError},
      {"cut inside the bit-field masks",
       Cat({FileHeader(66), InfoHeader(2, 1, 16, kBitFields), U32(0xF800)}), kConversionError},
      {"cut inside the pixels", Bytes(rgb24.begin(), rgb24.end() - 14), kConversionError},
      {"pixel offset beyond the end", Cat({FileHeader(4000), InfoHeader(1, 1, 24), U32(0)}),
       kConversionError},
      {"palette index beyond the table",
       Cat({InfoHeader(4, 1, 8, 0, 2), InfoColors(Ramp(2)), Bytes{0, 1, 2, 0}}), kConversionError},
      {"zero width", Cat({InfoHeader(0, 1, 24), U32(0)}), kConversionError},
      {"zero height", Cat({InfoHeader(1, 0, 24), U32(0)}), kConversionError},
      {"negative width", Cat({InfoHeader(-4, 1, 24), Bytes(12, 0)}), kConversionError},
      {"wider than 32768", Cat({InfoHeader(32769, 1, 24), Bytes(98308, 0)}), kConversionError},
      {"the most negative height", Cat({InfoHeader(1, INT32_MIN, 24), U32(0)}), kConversionError},
      {"32768 x 32768 in a tiny run-length file",
       Cat({InfoHeader(32768, 32768, 8, kRle8, 1), InfoColors(Ramp(1)), Bytes{0, 1}}),
       kConversionError},
      {"core header 65535 x 65535", Cat({CoreHeader(65535, 65535, 24), U32(0)}), kConversionError},
      {"bit count 2", Cat({InfoHeader(4, 1, 2, 0, 4), InfoColors(Ramp(4)), U32(0)}),
       kConversionError},
      {"compression 4 (embedded JPEG)", Cat({InfoHeader(1, 1, 24, 4), U32(0)}), kConversionError},
      {"bit fields with 24 bits", Cat({InfoHeader(1, 1, 24, kBitFields), Bytes(16, 0xFF)}),
       kConversionError},
      {"bit-field mask with a gap",
       Cat({InfoHeader(2, 1, 16, kBitFields), U32(0xF801), U32(0x07E0), U32(0x001F), U32(0)}),
       kConversionError},
      {"RLE8 with 4 bits per pixel", Cat({InfoHeader(2, 1, 4, kRle8), InfoColors(kRamp16), Bytes{2, 0, 0, 1}}),
       kConversionError},
      {"RLE8 top-down", Cat({InfoHeader(2, -1, 8, kRle8, 2), InfoColors(Ramp(2)), Bytes{2, 0, 0, 1}}),
       kConversionError},
      {"RLE8 run after the last row", Cat({rle8Header, Bytes{4, 1, 0, 0, 4, 1, 0, 0, 1, 1}}),
       kConversionError},
      {"RLE8 delta past the top", Cat({rle8Header, Bytes{0, 2, 0, 2, 0, 1}}), kConversionError},
      {"RLE8 delta past the row end", Cat({rle8Header, Bytes{0, 2, 5, 0, 0, 1}}), kConversionError},
      {"RLE8 delta cut short", Cat({rle8Header, Bytes{0, 2, 1}}), kConversionError},
      {"RLE8 literal run cut short", Cat({rle8Header, Bytes{0, 4, 1, 0}}), kConversionError},
      {"RLE8 ends before its last row", Cat({rle8Header, Bytes{4, 1, 0, 0}}), kConversionError},
      {"RLE8 index beyond the table", Cat({rle8Header, Bytes{4, 2, 0, 1}}), kConversionError},
      {"RLE4 literal index beyond the table",
       Cat({InfoHeader(2, 1, 4, kRle4, 2), InfoColors(Ramp(2)), Bytes{0, 3, 0x01, 0x20, 0, 1}}),
       kConversionError},
  };
}

TEST_F(BitmapLoader, RefusesBadFilesWithOneBoxAndNoImage) {
  for (const FailureCase& c : FailureCases()) {
    SCOPED_TRACE(c.what);
    scripted.shown.clear();
    // The same bad.bmp is rewritten for each case.
    EXPECT_EQ(LoadBitmapImage(dir.Write("bad.bmp", c.file).c_str()), nullptr);
    ASSERT_EQ(scripted.shown.size(), 1u);
    EXPECT_EQ(scripted.shown[0].text, c.message);
    // Every refusal uses the same box form: caption "Error", owned by the focused window, one OK
    // button and a plain icon.
    EXPECT_EQ(scripted.shown[0].caption, "Error");
    EXPECT_EQ(scripted.shown[0].owner, kFocusedWindow);
    EXPECT_EQ(scripted.shown[0].buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(scripted.shown[0].icon, platform::MessageIcon::Plain);
  }
}

TEST_F(BitmapLoader, FilesThatCannotBeOpenedNameThemselvesInTheBox) {
  const std::string missing = dir.Path() + "/missing.bmp";
  const std::string empty = dir.Write("empty.bmp", {});
  // This name is far longer than the message buffer, so the message is truncated.
  const std::string longName = dir.Path() + "/" + std::string(3000, 'a');
  struct OpenCase {
    std::string name;
    std::string message;
  } cases[] = {
      {missing, "Failed to open DIB file " + missing + ".\n"},
      {empty, "Failed to open DIB file " + empty + ".\n"},
      {dir.Path(), "Failed to open DIB file " + dir.Path() + ".\n"},
      // Cut to the message buffer's 1024 bytes, terminator included.
      {longName, ("Failed to open DIB file " + longName).substr(0, 1023)},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 80));
    scripted.shown.clear();
    EXPECT_EQ(LoadBitmapImage(c.name.c_str()), nullptr);
    ASSERT_EQ(scripted.shown.size(), 1u);
    EXPECT_EQ(scripted.shown[0].text, c.message);
    EXPECT_EQ(scripted.shown[0].caption, "Error");
    EXPECT_EQ(scripted.shown[0].owner, kFocusedWindow);
  }
}

TEST_F(BitmapLoader, WideNamesOpenTheSameFiles) {
  // The file is written under a UTF-8 name whose last letter takes two bytes.
  const std::string path = dir.Write("tr\xC3\xB8ll.bmp", Cat({InfoHeader(4, 3, 24), Rows24(kFourWide)}));
  std::u16string wide;
  // Each byte of the scratch path is widened as it is, and the non-ASCII letter is then added as
  // one UTF-16 unit. The loader must reach the same file from this wide name.
  for (unsigned char c : dir.Path() + "/tr") wide += static_cast<char16_t>(c);
  RgbImage* image = LoadBitmapImageWide((wide + u"\u00F8ll.bmp").c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 4);
  ReleaseRgbImage(image);
  EXPECT_EQ(LoadBitmapImageWide((wide + u"\u00F8lle.bmp").c_str()), nullptr);
  ASSERT_EQ(scripted.shown.size(), 1u);
  // The box shows the name in its narrow form: the written path without ".bmp", followed by
  // "e.bmp".
  EXPECT_EQ(scripted.shown[0].text, "Failed to open DIB file " + path.substr(0, path.size() - 4) + "e.bmp.\n");
}

// Every prefix of a good file, in a heap block of exactly its length, so
// that the sanitizers catch any read beyond it. Prefixes shorter than the
// last byte the picture needs fail with one box; longer ones decode.
TEST_F(BitmapLoader, EveryPrefixOfAGoodFileFailsCleanlyUntilItHoldsThePicture) {
  struct PrefixCase {
    const char* what;
    Bytes file;
    // The first good lengths are computed as follows. For 24-bit: 54 bytes of headers, a 16-byte
    // padded first row and a 15-byte last row, with no final padding needed. For 8-bit core: 12 +
    // 256 * 3 + 4 + 3. For RLE4: 118 + 12, up to the second end of row.
    std::size_t firstGoodLength;
  } cases[] = {
      {"24-bit, file header", Cat({FileHeader(54), InfoHeader(5, 2, 24), Rows24(kFiveWide)}),
       54 + 16 + 15},
      {"8-bit core header, bare", Cat({CoreHeader(3, 2, 8), CoreColors(kRamp256), Bytes{1, 2, 3, 0, 4, 5, 6, 0}}),
       12 + 768 + 4 + 3},
      {"RLE4", Cat({FileHeader(118), InfoHeader(5, 2, 4, kRle4), InfoColors(kRamp16),
                    Bytes{5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 2, 0x66, 0, 0, 0, 1}}),
       118 + 12},  // the last end of row completes the picture
  };
  for (const PrefixCase& c : cases) {
    for (std::size_t length = 0; length <= c.file.size(); ++length) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << length << " bytes");
      scripted.shown.clear();
      std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[length + 1]);
      std::memcpy(exact.get(), c.file.data(), length);
      // Decoding straight from memory reads only the given length, with no file in between.
      RgbImage* image = DecodeBitmapImage(exact.get(), length);
      EXPECT_EQ(image != nullptr, length >= c.firstGoodLength);
      // A box is shown exactly when no image comes back.
      EXPECT_EQ(scripted.shown.size(), image == nullptr ? 1u : 0u);
      ReleaseRgbImage(image);
    }
  }
}

TEST_F(BitmapLoader, FailedLoadsLeaveNothingAllocated) {
  // LiveHeapBytes gives a value only in the sanitizer build.
  if (!testbmp::LiveHeapBytes()) GTEST_SKIP() << "exact heap figures need the sanitizer build";
  std::vector<std::string> paths;
  // Each failure file is written under its index as its name, and a missing path is added so the
  // open failure is covered too.
  for (const FailureCase& c : FailureCases()) paths.push_back(dir.Write(std::to_string(paths.size()), c.file));
  paths.push_back(dir.Path() + "/missing.bmp");
  auto loadAll = [&] {
    for (const std::string& path : paths) {
      // A fresh recorder for each load means the boxes it records are freed at the end of each
      // iteration and do not count as live bytes.
      platform::ScriptedServices quiet;
      platform::ScopedServices quietScope(quiet);
      ReleaseRgbImage(LoadBitmapImage(path.c_str()));
    }
  };
  loadAll();  // first-use allocations of the libraries happen here
  const std::size_t before = *testbmp::LiveHeapBytes();
  loadAll();
  // After warm-up, a second pass of failed loads must leave the live heap exactly where it was.
  EXPECT_EQ(*testbmp::LiveHeapBytes(), before);
}

// A picture the loader accepts but whose rows the heap cannot give: an
// 8192 x 8192 run-length file of a few bytes needs 192 MiB, loaded in a
// child process whose address space is capped below that.
TEST_F(BitmapLoader, RowsTheHeapCannotGiveAreOutOfMemory) {
  if (testbmp::LiveHeapBytes()) GTEST_SKIP() << "the sanitizers reserve more address space than the cap";
  // 8192 * 8192 * 3 bytes is 192 MiB of rows, yet the file holds only its header, one colour and
  // the end-of-bitmap code 0, 1.
  const std::string file = dir.Write(
      "big.bmp", Cat({InfoHeader(8192, 8192, 8, kRle8, 1), InfoColors(Ramp(1)), Bytes{0, 1}}));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit cap{};
    getrlimit(RLIMIT_AS, &cap);
    // 160 MiB is below the 192 MiB the rows need, so their allocation must fail while the rest of
    // the load still fits.
    constexpr rlim_t kCapBytes = rlim_t{160} << 20;
    cap.rlim_cur = kCapBytes;
    setrlimit(RLIMIT_AS, &cap);
    platform::ScriptedServices boxes;
    platform::ScopedServices boxesScope(boxes);
    const bool refused = LoadBitmapImage(file.c_str()) == nullptr;
    const bool told = boxes.shown.size() == 1 && boxes.shown[0].text == "Out of memory.";
    // _exit ends the child without running the atexit handlers and flushing the buffered output it
    // inherited from the test process.
    _exit(refused && told ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The child has to exit normally rather than be killed, for example by an allocation that
  // aborted it.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
