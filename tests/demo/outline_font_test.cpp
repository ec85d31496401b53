/*
 * Tests outline glyph fonts: font lookup through fontconfig, per-glyph metrics checked against
 * FreeType's unscaled numbers, and the geometry that the display lists draw. One 256x256 offscreen
 * GL context and one demo font (255 glyphs, extrusion 0.1) are made once per suite and shared by
 * every fixture test, and each test makes that context current again first. Geometry is read back
 * through CaptureFeedback at a scale of 0.05, and the tests check winding, depth, enclosed volume,
 * origin movement and centring. They also check the GL state that drawing leaves behind, namely
 * the list base, front face and modelview matrix. The missing-font cases point FONTCONFIG_FILE at
 * a config built over a freshly emptied directory.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "demo/outline_font.h"
#include "platform/glyphs/font_lookup.h"
#include "platform/glyphs/glyph_outlines.h"
#include "platform/window/desktop/offscreen_gl.h"
#include "support/gl_feedback.h"

namespace {

using testsupport::CaptureFeedback;
using testsupport::Feedback;

// Opened directly by path in the metrics tests, bypassing fontconfig, so FreeType and the glyph
// builder read the very same file.
constexpr char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kDemoExtrusion = 0.1f;
constexpr double kFeedbackScale = 0.05;  // 20 em either side of the origin
// \xF8 is one byte, so the text is single-byte encoded, not UTF-8, and that byte selects glyph
// list 0xF8 directly.
const char kDemoLine[] = "Big Brother gj\xF8r dype inntrykk";

class OutlineFontTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Every GL call in this file needs this context; a failed ASSERT here aborts the suite setup,
    // and the error text is printed.
    gl_ = new platform::OffscreenGl(256, 256);
    ASSERT_TRUE(gl_->Ready()) << gl_->Error();
    // Built once and reused, so tests compare against the same lists and metrics rather than
    // rebuilding them.
    font_ = new OutlineFont(nullptr, "Impact", false, true, true, 0.0f, kDemoExtrusion, 255, 0);
  }
  static void TearDownTestSuite() {
    delete font_;
    delete gl_;
  }
  // glGenLists, glCallList and the state queries all act on the current context, so it is made
  // current before each test.
  void SetUp() override { gl_->MakeCurrent(); }

  // Captures one glyph's list at listBase + code as it stands, without the centring that
  // DrawCentered adds.
  static Feedback CaptureList(int code) {
    return CaptureFeedback([code] { glCallList(font_->listBase + code); }, kFeedbackScale);
  }

  static platform::OffscreenGl* gl_;
  static OutlineFont* font_;
};
platform::OffscreenGl* OutlineFontTest::gl_ = nullptr;
OutlineFont* OutlineFontTest::font_ = nullptr;

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  // Records whether the variable existed and its old value, so the destructor can either restore
  // it or remove it entirely.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Keeps the caller's pointer, not a copy, so the name must outlive the object; the tests pass
  // string literals.
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// A fontconfig setup that knows only the fonts in one directory of ours.
std::string WriteFontConfig(const std::filesystem::path& root) {
  // The cache lives under root as well, so wiping root with FreshDirectory also discards any cache
  // left by an earlier run.
  std::filesystem::create_directories(root / "fonts");
  std::filesystem::create_directories(root / "cache");
  const auto file = root / "fonts.conf";
  // The config names no system font directory, so fontconfig sees only what a test copies into
  // root/fonts.
  std::ofstream(file) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (root / "fonts").string()
                      << "</dir><cachedir>" << (root / "cache").string()
                      << "</cachedir></fontconfig>\n";
  return file.string();
}

// Removes whatever an earlier run left, so each test starts from an empty directory and an empty
// cache.
std::filesystem::path FreshDirectory(const char* name) {
  const auto dir = std::filesystem::path(ROZEVA_BINARY_DIR) / "test-fonts" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// ---------------------------------------------------------------- lookup

TEST(FontLookup, ImpactFallsBackToTheHeaviestCondensedSansAndOtherNamesAreLeftAlone) {
  struct Case {
    const char* name;
    int weight;
    bool italic;
    const char* file;
  };
  const Case cases[] = {
      {"Impact", platform::kFontWeightNormal, true, "DejaVuSansCondensed-BoldOblique.ttf"},
      {"Impact", platform::kFontWeightNormal, false, "DejaVuSansCondensed-Bold.ttf"},
      {"impact", platform::kFontWeightBold, true, "DejaVuSansCondensed-BoldOblique.ttf"},
      {"DejaVu Sans", platform::kFontWeightNormal, false, "DejaVuSans.ttf"},
      {"DejaVu Sans", platform::kFontWeightBold, false, "DejaVuSans-Bold.ttf"},
      {"DejaVu Sans", platform::kFontWeightNormal, true, "DejaVuSans-Oblique.ttf"},
  };
  const auto impact = platform::FindFont("Impact", platform::kFontWeightNormal, false);
  ASSERT_TRUE(impact.has_value());
  // rfind at position 0 is a prefix test; a real Impact would make the fallback unreachable, so
  // the cases below would not apply.
  if (impact->fullName.rfind("Impact", 0) == 0) GTEST_SKIP() << "this system has Impact itself";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.weight) + (c.italic ? " italic" : ""));
    const auto found = platform::FindFont(c.name, c.weight, c.italic);
    ASSERT_TRUE(found.has_value());
    // Only the file name is compared, because the directory that holds it differs from one system
    // to another.
    EXPECT_EQ(std::filesystem::path(found->file).filename(), c.file);
  }
}

// --------------------------------------------------------------- metrics

TEST_F(OutlineFontTest, MetricsAreFreeTypesOwnNumbersInEmUnitsAndZeroWithoutAGlyph) {
  platform::FontMatch match;
  match.file = kDejaVuSans;
  const auto face = platform::OutlineFace::Open(match);
  ASSERT_NE(face, nullptr);
  // Every single-byte code gets a list and a metrics entry.
  constexpr int kCount = 256;
  const GLuint base = glGenLists(kCount);
  GlyphMetrics built[kCount];
  face->BuildGlyphs(0, kCount, base, 0.0f, kDemoExtrusion, platform::OutlineFormat::Polygons, built);

  FT_Library library;
  FT_Face ft;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  ASSERT_EQ(FT_New_Face(library, kDejaVuSans, 0, &ft), 0);
  // FT_LOAD_NO_SCALE leaves the metrics in font units, so each is divided by units_per_EM; e.g. an
  // advance of 1400 in a 2048-unit em is expected as 0.68359375.
  const double em = ft->units_per_EM;
  struct Case {
    int code;
    FT_ULong unicode;
  };
  // Codes 0x80 to 0x9F map through Windows-1252, as the pairs show (code 0x80 is built from
  // U+20AC); all other codes equal their Unicode value.
  const Case withGlyph[] = {{'A', 'A'},     {'g', 'g'},     {' ', ' '},     {0xE6, 0xE6},
                            {0xE5, 0xE5},   {0xF8, 0xF8},   {0x80, 0x20AC}, {0x9C, 0x0153},
                            {0x83, 0x0192}, {0x99, 0x2122}};
  for (const Case& c : withGlyph) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    ASSERT_EQ(FT_Load_Char(ft, c.unicode, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    const FT_Glyph_Metrics& want = ft->glyph->metrics;
    const GlyphMetrics& got = built[c.code];
    EXPECT_FLOAT_EQ(got.gmfCellIncX, static_cast<float>(want.horiAdvance / em));
    EXPECT_FLOAT_EQ(got.gmfCellIncY, 0.0f);
    EXPECT_FLOAT_EQ(got.gmfBlackBoxX, static_cast<float>(want.width / em));
    EXPECT_FLOAT_EQ(got.gmfBlackBoxY, static_cast<float>(want.height / em));
    EXPECT_FLOAT_EQ(got.gmfptGlyphOrigin.x, static_cast<float>(want.horiBearingX / em));
    EXPECT_FLOAT_EQ(got.gmfptGlyphOrigin.y, static_cast<float>(want.horiBearingY / em));
    // Even the space must advance, so a zero advance here cannot pass for a match.
    EXPECT_GT(got.gmfCellIncX, 0.0f);
  }
  // Control codes and the bytes Windows-1252 leaves undefined have no glyph.
  for (int code : {0x01, 0x1F, 0x81, 0x8D, 0x9D}) {
    SCOPED_TRACE("code " + std::to_string(code));
    const GlyphMetrics& got = built[code];
    EXPECT_EQ(got.gmfCellIncX, 0.0f);
    EXPECT_EQ(got.gmfBlackBoxX, 0.0f);
    EXPECT_EQ(got.gmfBlackBoxY, 0.0f);
    // The list is still called to show that it exists and draws nothing.
    const Feedback f = CaptureFeedback([&] { glCallList(base + code); }, kFeedbackScale);
    EXPECT_TRUE(f.polygons.empty());
  }
  FT_Done_Face(ft);
  FT_Done_FreeType(library);
  glDeleteLists(base, kCount);
}

TEST_F(OutlineFontTest, CodesBeyondASingleByteGetEmptyListsAndZeroMetrics) {
  platform::FontMatch match;
  match.file = kDejaVuSans;
  const auto face = platform::OutlineFace::Open(match);
  ASSERT_NE(face, nullptr);
  const GLuint base = glGenLists(4);
  GlyphMetrics built[4];
  // Asks for codes 254 to 257, so the last two fall outside a single byte.
  face->BuildGlyphs(254, 4, base, 0.0f, 0.1f, platform::OutlineFormat::Polygons, built);
  EXPECT_GT(built[0].gmfCellIncX, 0.0f);  // 0xFE thorn
  EXPECT_GT(built[1].gmfCellIncX, 0.0f);  // 0xFF y diaeresis
  EXPECT_EQ(built[2].gmfCellIncX, 0.0f);
  EXPECT_EQ(built[3].gmfCellIncX, 0.0f);
  // The list for code 257 still exists, so a call anywhere in the built range never reaches an
  // ungenerated id.
  EXPECT_TRUE(glIsList(base + 3));
  glDeleteLists(base, 4);
}

TEST_F(OutlineFontTest, ASyntheticSlantIsAppliedToOutlinesAndMeasuredAsDrawn) {
  // What fontconfig asks for when a family has no italic face of its own.
  platform::FontMatch upright, slanted;
  upright.file = slanted.file = kDejaVuSans;
  slanted.matrix[1] = 0.2;  // x += 0.2 y
  const auto plain = platform::OutlineFace::Open(upright);
  const auto sheared = platform::OutlineFace::Open(slanted);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(sheared, nullptr);
  const GLuint base = glGenLists(2);
  GlyphMetrics a, b;
  plain->BuildGlyphs('l', 1, base, 0.0f, 0.1f, platform::OutlineFormat::Polygons, &a);
  sheared->BuildGlyphs('l', 1, base + 1, 0.0f, 0.1f, platform::OutlineFormat::Polygons, &b);
  // The shear widens the black box by 0.2 times its height; e.g. a box 0.1 wide and 0.7 tall
  // becomes 0.1 + 0.14 = 0.24. The height and the advance stay unchanged.
  EXPECT_NEAR(b.gmfBlackBoxX, a.gmfBlackBoxX + 0.2f * a.gmfBlackBoxY, 2e-3);
  EXPECT_FLOAT_EQ(b.gmfBlackBoxY, a.gmfBlackBoxY);
  EXPECT_FLOAT_EQ(b.gmfCellIncX, a.gmfCellIncX);
  // The drawn ink leans the same way.
  double topRight = -1.0;
  for (const auto& p : CaptureFeedback([&] { glCallList(base + 1); }, kFeedbackScale).polygons)
    for (const auto& v : p)
      if (v.y > b.gmfptGlyphOrigin.y - 0.01) topRight = std::max(topRight, v.x);
  EXPECT_NEAR(topRight, b.gmfptGlyphOrigin.x + b.gmfBlackBoxX, 2e-3);
  glDeleteLists(base, 2);
}

// -------------------------------------------------------------- geometry

TEST_F(OutlineFontTest, GlyphsAreClosedSolidsBetweenTheFrontAndTheExtrusionDepth) {
  // The glyphs include letters with holes (B, o, g, 0xF8, 0xE6) and glyphs made of separate parts
  // (i, %).
  for (int code : {int{'B'}, int{'o'}, int{'g'}, 0xF8, 0xE6, int{'i'}, int{'%'}}) {
    SCOPED_TRACE(std::string("glyph ") + std::to_string(code));
    const Feedback f = CaptureList(code);
    ASSERT_FALSE(f.overflowed);
    ASSERT_FALSE(f.polygons.empty());
    double frontArea = 0.0;
    double minZ = 1.0, maxZ = -1.0;
    int front = 0, back = 0;
    for (const auto& polygon : f.polygons) {
      bool atFront = true, atBack = true;
      for (const auto& v : polygon) {
        minZ = std::min(minZ, v.z);
        maxZ = std::max(maxZ, v.z);
        // The front face lies at z = 0 and the back at z = -extrusion; a polygon counts as either
        // only if every vertex lies within 1e-5 of that plane.
        atFront = atFront && std::fabs(v.z) < 1e-5;
        atBack = atBack && std::fabs(v.z + kDemoExtrusion) < 1e-5;
      }
      const double area = testsupport::SignedAreaXY(polygon);
      if (atFront) {
        ++front;
        // A counter-clockwise front triangle seen from +z has a positive signed area, with a small
        // tolerance for degenerate slivers.
        EXPECT_GE(area, -1e-9) << "front triangle wound clockwise";
        frontArea += area;
      }
      if (atBack) {
        ++back;
        EXPECT_LE(area, 1e-9) << "back triangle wound counter-clockwise seen from +z";
      }
    }
    EXPECT_GE(minZ, -kDemoExtrusion - 1e-5);
    EXPECT_LE(maxZ, 1e-5);
    // The back is the front's triangulation mirrored, so the two counts must agree.
    EXPECT_EQ(front, back);
    EXPECT_GT(frontArea, 0.01);
    // Turned so that the walls show, a closed surface wound counter-clockwise from outside encloses
    // exactly face area x depth, and missing or inward walls would not.
    const Feedback turned = CaptureFeedback(
        [code] {
          glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
          glRotatef(40.0f, 0.0f, 1.0f, 0.0f);
          glCallList(font_->listBase + code);
        },
        kFeedbackScale);
    // The tolerance is 0.2 percent of face area times depth, so a single missing wall strip would
    // fall outside it.
    EXPECT_NEAR(testsupport::EnclosedVolume(turned.polygons), frontArea * kDemoExtrusion,
                frontArea * kDemoExtrusion * 2e-3);
  }
}

TEST_F(OutlineFontTest, EachListMovesTheOriginByItsCellIncrement) {
  for (int code : {int{'A'}, int{' '}, int{'W'}, 0xF8, 0x80}) {
    SCOPED_TRACE(std::to_string(code));
    // Loading the identity first means the translation read back afterwards is the list's own
    // movement and nothing else.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glCallList(font_->listBase + code);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
    EXPECT_GT(font_->metrics[code].gmfCellIncX, 0.0f);
    // GL matrices are column-major, so m[12], m[13] and m[14] hold the x, y and z translation.
    EXPECT_FLOAT_EQ(m[12], font_->metrics[code].gmfCellIncX);
    EXPECT_FLOAT_EQ(m[13], font_->metrics[code].gmfCellIncY);
    EXPECT_FLOAT_EQ(m[14], 0.0f);
  }
}

TEST_F(OutlineFontTest, LineOutlinesDrawLinesOnly) {
  // The same arguments as the shared font except the fourth, which selects line outlines; the
  // advances must still match the polygon font.
  OutlineFont lines(nullptr, "Impact", false, true, false, 0.0f, kDemoExtrusion, 255, 0);
  const Feedback f = CaptureFeedback([&] { lines.DrawCentered("Bo"); }, kFeedbackScale);
  EXPECT_TRUE(f.polygons.empty());
  EXPECT_GT(f.lineSegments, 20);
  EXPECT_FLOAT_EQ(lines.metrics[int{'B'}].gmfCellIncX, font_->metrics[int{'B'}].gmfCellIncX);
}

TEST_F(OutlineFontTest, BoldAsksForTheHeavierFace) {
  OutlineFont regular(nullptr, "DejaVu Sans", false, false, true, 0.0f, 0.1f, 128, 0);
  OutlineFont bold(nullptr, "DejaVu Sans", true, false, true, 0.0f, 0.1f, 128, 0);
  ASSERT_NE(regular.metrics, nullptr);
  ASSERT_NE(bold.metrics, nullptr);
  // The heavier face gives 'A' a wider advance, which tells the two faces apart without naming
  // their files.
  EXPECT_GT(bold.metrics[int{'A'}].gmfCellIncX, regular.metrics[int{'A'}].gmfCellIncX);
}

// A font whose glyphs were meshed ahead (while the demo's window is made)
// is the very font built in place: same metrics, same polygons. A
// preparation for other arguments is left to the font that asks for them.
TEST_F(OutlineFontTest, AFontMeshedAheadIsTheFontBuiltInPlace) {
  // Order matters: other is built while only the DejaVu preparation is pending, and impact is
  // built straight after Impact's own Prepare.
  OutlineFont::Prepare("DejaVu Sans", true, false, true, 0.0f, 0.1f, 128, 0);
  OutlineFont other(nullptr, "Impact", false, true, true, 0.0f, kDemoExtrusion, 255, 0);
  OutlineFont dejavu(nullptr, "DejaVu Sans", true, false, true, 0.0f, 0.1f, 128, 0);
  OutlineFont dejavuInPlace(nullptr, "DejaVu Sans", true, false, true, 0.0f, 0.1f, 128, 0);
  OutlineFont::Prepare("Impact", false, true, true, 0.0f, kDemoExtrusion, 255, 0);
  OutlineFont impact(nullptr, "Impact", false, true, true, 0.0f, kDemoExtrusion, 255, 0);

  struct Case {
    const char* name;
    OutlineFont* built;
    OutlineFont* inPlace;
    int count;
    const char* text;
  };
  for (const Case& c : {Case{"meshed ahead", &impact, font_, 255, kDemoLine},
                        Case{"built past a preparation for others", &other, font_, 255, kDemoLine},
                        Case{"other arguments, meshed ahead", &dejavu, &dejavuInPlace, 128, "Ro Zeva"}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.built->metrics, nullptr);
    ASSERT_NE(c.built->listBase, 0u);
    // The metrics must match byte for byte over the first count entries, not merely be close.
    EXPECT_EQ(std::memcmp(c.built->metrics, c.inPlace->metrics, sizeof(GlyphMetrics) * c.count), 0);
    const Feedback a = CaptureFeedback([&] { c.built->DrawCentered(c.text); }, kFeedbackScale);
    const Feedback b = CaptureFeedback([&] { c.inPlace->DrawCentered(c.text); }, kFeedbackScale);
    ASSERT_FALSE(a.overflowed);
    EXPECT_GT(a.polygons.size(), 100u);
    ASSERT_EQ(a.polygons.size(), b.polygons.size());
    for (std::size_t i = 0; i < a.polygons.size(); ++i) {
      ASSERT_EQ(a.polygons[i].size(), b.polygons[i].size()) << "polygon " << i;
      for (std::size_t v = 0; v < a.polygons[i].size(); ++v) {
        const testsupport::Vec3& p = a.polygons[i][v];
        const testsupport::Vec3& q = b.polygons[i][v];
        // Exact float equality, so any difference in meshing at all fails the test.
        ASSERT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << "polygon " << i << " vertex " << v;
      }
    }
  }
}

// ------------------------------------------------------------ centring

TEST_F(OutlineFontTest, OneGlyphIsMovedByHalfItsAdvanceHalfItsHeightAndHalfTheDepth) {
  for (const char* text : {"A", "g", "\xF8"}) {
    SCOPED_TRACE(text);
    const auto code = static_cast<unsigned char>(text[0]);
    const Feedback plain = CaptureList(code);
    const Feedback centred = CaptureFeedback([&] { font_->DrawCentered(text); }, kFeedbackScale);
    ASSERT_EQ(plain.polygons.size(), centred.polygons.size());
    ASSERT_FALSE(plain.polygons.empty());
    const GlyphMetrics& g = font_->metrics[code];
    // The shifts are half the advance, half the box height and half the 0.1 extrusion; e.g. an
    // advance of 0.68 moves x by -0.34 and z by +0.05.
    const double dx = -g.gmfCellIncX / 2.0, dy = -g.gmfBlackBoxY / 2.0, dz = 0.05;
    // Every 17th polygon is sampled by its first vertex; this relies on both captures emitting
    // polygons in the same order.
    for (size_t p = 0; p < plain.polygons.size(); p += 17) {
      const auto& a = plain.polygons[p][0];
      const auto& b = centred.polygons[p][0];
      EXPECT_NEAR(b.x - a.x, dx, 1e-4);
      EXPECT_NEAR(b.y - a.y, dy, 1e-4);
      EXPECT_NEAR(b.z - a.z, dz, 1e-5);
    }
  }
}

TEST_F(OutlineFontTest, AnEmptyStringLeavesMatrixAndListBaseAndSetsCounterClockwise) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(1.0f, 2.0f, 3.0f);
  glListBase(77);
  glFrontFace(GL_CW);
  GLfloat before[16], after[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, before);
  // Drawn once into feedback and once in render mode, so the matrix comparison also covers an
  // ordinary draw.
  const Feedback f = CaptureFeedback([&] { font_->DrawCentered(""); }, kFeedbackScale);
  font_->DrawCentered("");
  glGetFloatv(GL_MODELVIEW_MATRIX, after);
  GLint base = 0, frontFace = 0;
  glGetIntegerv(GL_LIST_BASE, &base);
  glGetIntegerv(GL_FRONT_FACE, &frontFace);
  EXPECT_TRUE(f.polygons.empty());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]) << i;
  EXPECT_EQ(base, 77);
  EXPECT_EQ(frontFace, GL_CCW);
  // Resets the shared context, so later tests start from list base 0 and an identity modelview.
  glListBase(0);
  glLoadIdentity();
}

TEST_F(OutlineFontTest, TheCallersListBaseAndFrontFaceRuleHoldAfterDrawing) {
  // An arbitrary base, so the test can tell whether the caller's value comes back unchanged after
  // drawing.
  glListBase(1234);
  glFrontFace(GL_CW);
  font_->DrawCentered("Ro Zeva");
  GLint base = 0, frontFace = 0;
  glGetIntegerv(GL_LIST_BASE, &base);
  glGetIntegerv(GL_FRONT_FACE, &frontFace);
  EXPECT_EQ(base, 1234);
  EXPECT_EQ(frontFace, GL_CCW);
  glListBase(0);
}

TEST_F(OutlineFontTest, TheDemoLineDrawsEveryGlyphItsBytesNameWithTheSlashedO) {
  size_t expected = 0;
  // Sums each byte's own list; the whole line must produce exactly that many polygons, with no
  // glyph dropped or doubled.
  for (const char* c = kDemoLine; *c != '\0'; ++c)
    expected += CaptureList(static_cast<unsigned char>(*c)).polygons.size();
  const Feedback line = CaptureFeedback([&] { font_->DrawCentered(kDemoLine); }, kFeedbackScale);
  ASSERT_FALSE(line.overflowed);
  EXPECT_EQ(line.polygons.size(), expected);
  // The slashed o is its own glyph: its slash reaches past the plain o.
  EXPECT_FALSE(CaptureList(0xF8).polygons.empty());
  // The slash makes the box of 0xF8 over 0.05 em taller than that of o.
  EXPECT_GT(font_->metrics[0xF8].gmfBlackBoxY, font_->metrics[int{'o'}].gmfBlackBoxY + 0.05f);
  // Centred: the drawn ink straddles the origin in x.
  double minX = 1e9, maxX = -1e9;
  for (const auto& p : line.polygons)
    for (const auto& v : p) {
      minX = std::min(minX, v.x);
      maxX = std::max(maxX, v.x);
    }
  // minX + maxX is near zero only when the ink extends about equally to either side of the origin.
  EXPECT_NEAR(minX + maxX, 0.0, 0.15);
}

TEST_F(OutlineFontTest, BytesWithoutAGlyphListAreSkippedNotCalled) {
  // Whatever list happens to follow the font's own must never be called.
  const GLuint trap = glGenLists(1);
  // The trap list draws one triangle, so any call to it would show up in the feedback.
  glNewList(trap, GL_COMPILE);
  glBegin(GL_TRIANGLES);
  glVertex3f(0, 0, 0);
  glVertex3f(1, 0, 0);
  glVertex3f(0, 1, 0);
  glEnd();
  glEndList();
  // Lists are generated until one reaches listBase + 255, the id that byte 0xFF would call one
  // past the font's 255 lists, so a call there would capture a trap's triangle.
  std::vector<GLuint> traps{trap};
  while (traps.back() < font_->listBase + 255) traps.push_back(glGenLists(1));

  const size_t a = CaptureList('A').polygons.size();
  const Feedback onlyFF = CaptureFeedback([&] { font_->DrawCentered("\xFF"); }, kFeedbackScale);
  // The literal is split because "\xFFA" would parse as one hex escape that swallows the A.
  const Feedback withFF = CaptureFeedback([&] { font_->DrawCentered("\xFF" "A\xFF"); }, kFeedbackScale);
  EXPECT_TRUE(onlyFF.polygons.empty());
  // Only A's own polygons may appear, so both 0xFF bytes were skipped and no trap was drawn.
  EXPECT_EQ(withFF.polygons.size(), a);
  for (GLuint t : traps) glDeleteLists(t, 1);
}

// ------------------------------------------------------- missing faces

TEST_F(OutlineFontTest, WithoutAnyFontsTheFontHasNoListsNoMetricsAndDrawsNothing) {
  // The config's font directory is empty, so no face can be found for any name.
  const ScopedEnv env("FONTCONFIG_FILE", WriteFontConfig(FreshDirectory("none")));
  OutlineFont font(nullptr, "Impact", false, true, true, 0.0f, kDemoExtrusion, 255, 0);
  EXPECT_EQ(font.listBase, 0u);
  EXPECT_EQ(font.listOffset, 0);
  EXPECT_EQ(font.metrics, nullptr);
  // The glyph count keeps the requested 255 even when no list or metric is built.
  EXPECT_EQ(font.glyphCount, 255);
  // Set to clockwise first, so the check below shows that DrawCentered sets counter-clockwise even
  // when it draws nothing.
  glFrontFace(GL_CW);
  const Feedback f = CaptureFeedback([&] { font.DrawCentered(kDemoLine); }, kFeedbackScale);
  EXPECT_TRUE(f.polygons.empty());
  GLint frontFace = 0;
  glGetIntegerv(GL_FRONT_FACE, &frontFace);
  EXPECT_EQ(frontFace, GL_CCW);
}

TEST_F(OutlineFontTest, AFaceThatCannotBeLoadedLeavesTheFontWithoutListsOrMetrics) {
  const auto dir = FreshDirectory("broken");
  const std::string config = WriteFontConfig(dir);
  const auto file = dir / "fonts" / "DejaVuSans.ttf";
  // A real font is copied in and indexed while it is still valid, so that fontconfig's cache lists
  // it.
  std::filesystem::copy_file(kDejaVuSans, file);
  {
    // Indexed while sound, so the system still lists it afterwards.
    const ScopedEnv env("FONTCONFIG_FILE", config);
    const auto found = platform::FindFont("DejaVu Sans", platform::kFontWeightNormal, false);
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->file, file.string());
  }
  // The content is overwritten in place; if fontconfig rescanned the directory, the lookup below
  // would fail and the broken-file path could not be reached.
  std::ofstream(file, std::ios::trunc) << "not a font";  // same directory entry, new content
  const ScopedEnv env("FONTCONFIG_FILE", config);
  const auto stale = platform::FindFont("DejaVu Sans", platform::kFontWeightNormal, false);
  ASSERT_TRUE(stale.has_value()) << "fontconfig rescanned; the broken-file path is not reached";
  // A file that FreeType cannot parse must yield no face, and the font built from it must then
  // have neither lists nor metrics.
  EXPECT_EQ(platform::OutlineFace::Open(*stale), nullptr);
  OutlineFont font(nullptr, "DejaVu Sans", false, false, true, 0.0f, kDemoExtrusion, 255, 0);
  EXPECT_EQ(font.listBase, 0u);
  EXPECT_EQ(font.metrics, nullptr);
  const Feedback f = CaptureFeedback([&] { font.DrawCentered("Ro Zeva"); }, kFeedbackScale);
  EXPECT_TRUE(f.polygons.empty());
}

}  // namespace
