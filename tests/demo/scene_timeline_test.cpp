// What each music order draws: the modelview matrix and the colour of every
// cube and every line of text in one frame, against matrices worked out here
// from the scene descriptions with an arithmetic of our own (not GL's, not
// the demo's). One demo window serves the whole file, as a process has one.

#include <GL/gl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/display_settings.h"
#include "platform/window/message_queue.h"
#include "platform/sound/recording_music_player.h"
#include "platform/window/scripted_services.h"
#include "support/recording_demo.h"

// Counts the frames that reach the driver: the demo's glFlush calls bind to
// this one, which passes them on to the real one. (Defined under its real
// name, which gl/gl_calls.h otherwise maps to the dispatch table.)
namespace {
int flushCount = 0;
}
#undef glFlush
extern "C" void glFlush() {
  using Flush = void (*)();
  static const auto real = reinterpret_cast<Flush>(dlsym(RTLD_NEXT, "glFlush"));
  ++flushCount;
  if (real != nullptr) real();
}

namespace {

using testing_support::RecordedDraw;
using testing_support::RecordingDemo;

// ---- Reference transforms (column-major, double precision) ----

using Mat = std::array<double, 16>;
struct Vec {
  double x, y, z;
};

Mat Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Mat operator*(const Mat& a, const Mat& b) {
  Mat m{};
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      for (int k = 0; k < 4; ++k) m[col * 4 + row] += a[k * 4 + row] * b[col * 4 + k];
  return m;
}

Mat Translate(double x, double y, double z) {
  Mat m = Identity();
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

Mat Scale(double k) {
  Mat m = Identity();
  m[0] = m[5] = m[10] = k;
  return m;
}

// Angles reach GL as floats: the reference rounds them the same way.
Mat Rotate(double degrees, Vec axis) {
  const double angle = static_cast<float>(degrees) * M_PI / 180.0;
  const double len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  const double x = axis.x / len, y = axis.y / len, z = axis.z / len;
  const double c = std::cos(angle), s = std::sin(angle), d = 1 - c;
  return {x * x * d + c,
          y * x * d + z * s,
          x * z * d - y * s,
          0,
          x * y * d - z * s,
          y * y * d + c,
          y * z * d + x * s,
          0,
          x * z * d + y * s,
          y * z * d - x * s,
          z * z * d + c,
          0,
          0,
          0,
          0,
          1};
}

Vec Cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector stays zero, as GLU leaves it.
Vec Normalized(Vec v) {
  const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return len == 0 ? v : Vec{v.x / len, v.y / len, v.z / len};
}

Mat LookAt(Vec eye, Vec centre, Vec up) {
  const Vec f = Normalized({centre.x - eye.x, centre.y - eye.y, centre.z - eye.z});
  const Vec s = Normalized(Cross(f, up));
  const Vec u = Cross(s, f);
  const Mat rows = {s.x, u.x, -f.x, 0, s.y, u.y, -f.y, 0, s.z, u.z, -f.z, 0, 0, 0, 0, 1};
  return rows * Translate(-eye.x, -eye.y, -eye.z);
}

// ---- What one frame should draw ----

struct Colour {
  int r, g, b, a;
};
constexpr Colour kRed{255, 0, 0, 255};  // left behind by the frame before each case

struct Expected {
  bool isText;
  std::string text;
  int32_t frame;
  Mat modelview;
  Colour colour;
};

Mat FormationView(int32_t n) {
  return LookAt({0, 5 * (1 + std::sin(0.005 * n)), 15}, {0, 0, 0}, {std::sin(0.01 * n), 0, 0});
}

// Three layers of four cubes, each cube 20 units wide, centred where the
// demo's description says they stand.
void Formation(const Mat& base, int32_t n, Colour colour, std::vector<Expected>& out) {
  for (double z : {-20.0, 0.0, 20.0}) {
    for (Vec centre : {Vec{0, -20, z}, Vec{0, 380, z}, Vec{20, -40, z}, Vec{-20, -40, z}})
      out.push_back(
          {false, "", n, base * Translate(centre.x, centre.y, centre.z) * Scale(10), colour});
  }
}

std::vector<Expected> ExpectedDraws(int order, uint32_t tick, int32_t n, Colour carried) {
  const int32_t t = static_cast<int32_t>(tick);
  const double a = 0.005 * t;
  std::vector<Expected> out;
  const auto text = [&](const char* s, const Mat& m, Colour c) {
    out.push_back({true, s, 0, m, c});
  };
  const auto cube = [&](int32_t frame, const Mat& m, Colour c) {
    out.push_back({false, "", frame, m, c});
  };
  switch (order) {
    case 0: {
      const Mat view = LookAt({(n % 10000) * 0.001, 0, 20 + 30 * std::sin(0.002 * n)}, {0, 0, 0},
                              {0, std::sin((t % 10000) * 0.0029904306220095694), 0});
      text("Big Brother gj\xF8r dype inntrykk", view * Scale(10), {255, 255, 255, 127});
      break;
    }
    case 2: {
      const Mat first = LookAt({0, 0, 5}, {0, 0, 0}, {0, 1, 0});
      const Mat second = LookAt({0, 0, 10 + std::sin(0.1 * (n % 1000))}, {0, 0, 0}, {0, 1, 0});
      text("p1ks zo blir gal", first * Translate(0, 0, 2), {128, 255, 255, 192});
      cube(0, first * second * Scale(5), {255, 255, 255, 127});
      break;
    }
    case 4:
      cube(0,
           LookAt({0, 0, 20}, {0, 0, 0}, {1, 1, 0}) * Rotate(0.01 * t, {0, 1, 1}) *
               Rotate(t / 300.0, {1, 1, 0}) * Scale(10),
           {255, 255, 255, 255});
      break;
    case 6:
      text("Napster funk itj!",
           LookAt({0, 5 * (1 + std::sin(a)), 5}, {0, 0, 0}, {0, 1, 0}) * Scale(2),
           {255, 0, 0, 255});
      break;
    case 8: {
      const double degrees = static_cast<double>((tick / 4) % 360);
      cube(0,
           LookAt({5 * (1 + std::sin(0.005 * n)), 15, 5}, {0, 0, std::sin(0.01 * n)}, {0, 0, 1}) *
               Rotate(degrees, {0, 0, 1}) * Scale(10),
           carried);
      break;
    }
    case 10: {
      const Mat turned = LookAt({0, 0, 5}, {0, 0, 0}, {0, 1, 0}) * Rotate(0.01 * t, {0, 0, 1});
      text("Skulle v\xE6rt p\xE5 hytten", turned * Translate(0, 1, 0), {0, 255, 255, 127});
      text("Toalettet er bedre der...", turned * Translate(0, -1, 0), {0, 255, 255, 127});
      break;
    }
    case 12:
    case 14: {
      const bool code = order == 12;
      const double degrees =
          code ? 0.01 * t : 0.005 * t;  // the music credit turns at half the rate
      const Colour c = code ? Colour{255, 255, 0, 127} : Colour{0, 255, 0, 127};
      const Mat turned = LookAt({0, 0, 3}, {0, 0, 0}, {0, 1, 0}) * Rotate(degrees, {0, 0, 1});
      text(code ? "Code: " : "music: ", turned * Translate(0, 1, 0), c);
      text(code ? "aldrevink" : "p1ks zo", turned * Translate(0, -1, 0), c);
      Formation(turned * Translate(0, -1, 0) * FormationView(n), n, c, out);
      break;
    }
    case 15:
      break;
    default:
      Formation(LookAt({0, 5 * (1 + std::sin(a)), 5}, {0, 0, 0}, {0, 1, 0}) * FormationView(n) *
                    Rotate(0.01 * t, {0, 0.5, 1}),
                n, carried, out);
      break;
  }
  return out;
}

// ---- The demo under test ----

constexpr int kWidth = 640;
constexpr int kHeight = 480;

platform::ScriptedServices* services = nullptr;
platform::RecordingMusicPlayer* player = nullptr;
RecordingDemo* demo = nullptr;

// The window lives as long as the process; so does the demo.
class DemoEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    // The textures and the module are read from the working directory.
    ASSERT_EQ(chdir(ROZEVA_SOURCE_DIR "/assets"), 0);
    services = new platform::ScriptedServices;
    platform::Install(services);
    player = new platform::RecordingMusicPlayer(platform::CurrentMusicPlayer());
    platform::InstallMusicPlayer(player);
    demo = new RecordingDemo(DisplaySettings{kWidth, kHeight, 24, false});
    demo->Init();
  }
  void TearDown() override {
    delete demo;
    platform::InstallMusicPlayer(nullptr);
    platform::Install(nullptr);
    delete player;
    delete services;
  }
};
testing::Environment* const environment = testing::AddGlobalTestEnvironment(new DemoEnvironment);

class SceneTimeline : public testing::Test {
 protected:
  // Renders one frame at the given order, tick and frame number and returns
  // what it drew. A frame of scene 6 goes first, leaving opaque red as the
  // colour that scenes without a colour of their own carry over.
  std::vector<RecordedDraw> RenderFrame(int order, uint32_t tick, int32_t n) {
    player->scriptedOrder = 6;
    demo->Render();
    player->scriptedOrder = order;
    services->tick = tick;
    demo->frameCounter = n - 1;
    demo->draws.clear();
    demo->Render();
    return demo->draws;
  }
};

testing::AssertionResult SameMatrix(const Mat& expected, const std::array<double, 16>& actual) {
  for (int i = 0; i < 16; ++i) {
    // GL and GLU work in single precision; allow for it, no more.
    if (!(std::fabs(expected[i] - actual[i]) <= 2e-5 * (1 + std::fabs(expected[i])))) {
      std::string both;
      for (int k = 0; k < 16; ++k)
        both += std::to_string(expected[k]) + " / " + std::to_string(actual[k]) +
                (k % 4 == 3 ? "\n" : ", ");
      return testing::AssertionFailure()
             << "element " << i << " differs; expected / actual, by column:\n"
             << both;
    }
  }
  return testing::AssertionSuccess();
}

// Pixels of the back buffer that are not black.
int LitPixels() {
  std::vector<GLubyte> pixels(kWidth * kHeight * 4);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  int lit = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4)
    lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0;
  return lit;
}

struct Case {
  const char* name;
  int order;
  uint32_t tick;
  int32_t n;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << "order " << c.order << ", tick " << c.tick << ", n " << c.n;
}

// Every scene, plus the edge cases of the timeline's arithmetic.
const Case kCases[] = {
    {"title_first_frame", 0, 123456, 1},
    {"title_zero_up_vector", 0, 20000, 777},
    {"title_up_vector_down", 0, 5500, 12345},
    {"title_negative_tick", 0, 2147493951u,
     4321},  // t mod 10000 = -3345: up, where 2147493951 mod 10000 would be down
    {"zoom", 2, 98765, 1234},
    {"tumble", 4, 54321, 5},
    {"napster", 6, 31416, 17},
    {"turntable_359", 8, 1439, 100},
    {"turntable_0", 8, 1440, 101},
    {"turntable_unsigned_tick", 8, 4294967295u, 102},
    {"cabin_text", 10, 76543, 9},
    {"code_credit", 12, 9000, 250},
    {"music_credit_half_rate", 14, 9000, 250},
    {"end", 15, 5000, 42},
    {"default_1", 1, 11111, 3},
    {"default_3", 3, 22222, 333},
    {"default_5", 5, 33333, 444},
    {"default_7", 7, 44444, 555},
    {"default_9", 9, 55555, 666},
    {"default_11", 11, 66666, 777},
    {"default_13", 13, 77777, 888},
    {"default_16", 16, 88888, 999},
    {"default_negative_order", -1, 99999, 1000},
    {"default_negative_tick", 5, 4294962296u, 7},  // t = -5000
};

class SceneTable : public SceneTimeline, public testing::WithParamInterface<Case> {};

TEST_P(SceneTable, DrawsTheSceneOfTheOrderWithTheDescribedMatricesAndColours) {
  const Case& c = GetParam();
  const std::size_t queriesBefore = player->orderQueries.size();
  const int flushesBefore = flushCount;

  const std::vector<RecordedDraw> draws = RenderFrame(c.order, c.tick, c.n);
  const std::vector<Expected> expected = ExpectedDraws(c.order, c.tick, c.n, kRed);

  // One order query per frame, with the module the demo holds.
  ASSERT_EQ(player->orderQueries.size(), queriesBefore + 2);
  EXPECT_EQ(player->orderQueries.back(), demo->module);
  // Every frame counts and flushes, the last order's included.
  EXPECT_EQ(demo->frameCounter, c.n);
  EXPECT_EQ(flushCount, flushesBefore + 2);

  // The light circles the line of sight in eye space, whatever the camera.
  const double a = 0.005 * static_cast<int32_t>(c.tick);
  GLfloat light[4];
  glGetLightfv(GL_LIGHT0, GL_POSITION, light);
  EXPECT_FLOAT_EQ(light[0], static_cast<float>(10 * std::cos(a)));
  EXPECT_FLOAT_EQ(light[1], static_cast<float>(10 * std::sin(a)));
  EXPECT_FLOAT_EQ(light[2], 10.0f);
  EXPECT_FLOAT_EQ(light[3], 1.0f);

  ASSERT_EQ(draws.size(), expected.size());
  for (std::size_t i = 0; i < draws.size(); ++i) {
    SCOPED_TRACE("draw " + std::to_string(i));
    EXPECT_EQ(draws[i].isText, expected[i].isText);
    EXPECT_EQ(draws[i].text, expected[i].text);  // byte for byte
    EXPECT_EQ(draws[i].frame, expected[i].frame);
    EXPECT_TRUE(SameMatrix(expected[i].modelview, draws[i].modelview));
    const Colour& col = expected[i].colour;
    const float want[4] = {col.r / 255.0f, col.g / 255.0f, col.b / 255.0f, col.a / 255.0f};
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(draws[i].colour[k], want[k], 1e-6) << "colour channel " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, SceneTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST_F(SceneTimeline, FirstFrameOfTheTitleHasItsCameraAThousandthToTheRight) {
  const std::vector<RecordedDraw> draws = RenderFrame(0, 5000, 1);
  ASSERT_EQ(draws.size(), 1u);
  // Undo the text's scale, then read the camera position out of the view:
  // eye = -R^T * translation.
  const Mat view = Mat(draws[0].modelview) * Scale(0.1);
  const double eyeX = -(view[0] * view[12] + view[1] * view[13] + view[2] * view[14]);
  EXPECT_NEAR(eyeX, 0.001, 1e-5);
}

TEST_F(SceneTimeline, LastOrderPostsOneQuitAndLeavesAClearedFrame) {
  platform::ClearMessageQueue();
  const std::vector<RecordedDraw> draws = RenderFrame(15, 5000, 42);
  EXPECT_TRUE(draws.empty());
  // The red text of the frame before is gone: the frame was still cleared.
  EXPECT_EQ(LitPixels(), 0);
  int quits = 0;
  platform::Message message;
  while (platform::PeekMessage(&message, platform::PeekMode::Remove)) {
    if (message.id != platform::MessageId::Quit) continue;
    ++quits;
    EXPECT_EQ(message.window, demo->windowHandle);
  }
  EXPECT_EQ(quits, 1);
}

TEST_F(SceneTimeline, WithoutAFontTheTextScenesDrawNothing) {
  OutlineFont* font = demo->font;
  demo->font = nullptr;
  RenderFrame(6, 31416, 17);
  demo->font = font;
  EXPECT_EQ(LitPixels(), 0);
  // The same frame with the font does draw: the check above can fail.
  RenderFrame(6, 31416, 17);
  EXPECT_GT(LitPixels(), 0);
}

}  // namespace
