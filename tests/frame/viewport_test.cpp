// Resize on a real OpenGL context: the viewport of each aspect policy and
// the projection it loads.

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>

#include "support/recording_window.h"

namespace {

// viewport is the expected x, y, width and height after Resize.
struct ViewportCase {
  std::int32_t width, height;
  bool widescreen;
  std::array<GLint, 4> viewport;
};

// Reads the requested matrix, column-major, from the current context.
std::array<GLdouble, 16> Matrix(GLenum which) {
  std::array<GLdouble, 16> m{};
  glGetDoublev(which, m.data());
  return m;
}

// Builds the reference projection on a pushed stack and pops it, leaving the matrix mode at
// modelview. The near plane is 0.1f widened to double, so it equals a float constant exactly.
std::array<GLdouble, 16> PerspectiveFor(double aspect) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluPerspective(90.0, aspect, static_cast<double>(0.1f), 1000.0);
  const auto m = Matrix(GL_PROJECTION_MATRIX);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  return m;
}

// One window and context are shared by the whole suite. Tests set widescreen directly and call the
// base Resize, skipping the subclass's override.
class Viewport : public ::testing::TestWithParam<ViewportCase> {
 protected:
  static void SetUpTestSuite() {
    fixture = new FrameFixture;
    window = new RecordingWindow(&log, {"Viewport", 320, 240});
    fixture->Keep(window->windowHandle, "Viewport");
  }
  static void TearDownTestSuite() {
    delete window;
    delete fixture;
  }
  static FrameFixture* fixture;
  static RecordingWindow* window;
  static std::vector<std::string> log;
};
FrameFixture* Viewport::fixture = nullptr;
RecordingWindow* Viewport::window = nullptr;
std::vector<std::string> Viewport::log;

TEST_P(Viewport, FollowsThePolicyAndLoadsTheMatchingPerspective) {
  const ViewportCase& c = GetParam();
  window->widescreen = c.widescreen;
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // A known modelview lets the test check that Resize leaves it untouched and ends in modelview
  // mode.
  glTranslatef(1, 2, 3);
  const auto modelview = Matrix(GL_MODELVIEW_MATRIX);

  window->GlWindow::Resize(c.width, c.height);

  std::array<GLint, 4> viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  EXPECT_EQ(viewport, c.viewport);
  const auto projection = Matrix(GL_PROJECTION_MATRIX);
  // The expected aspect comes from the viewport, not from the client size.
  const auto expected = PerspectiveFor(static_cast<double>(c.viewport[2]) / c.viewport[3]);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(projection[i], expected[i], 1e-6) << "element " << i;
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), modelview);
}

// Widescreen fits 16:9 and centres it. For 632x453, 632 * 9 / 16 = 355.5 truncates to 355, so y =
// (453 - 355) / 2 = 49. For 1920x800, 800 * 16 / 9 gives width 1422, so x = (1920 - 1422) / 2 =
// 249. In fill mode, 480x640 becomes a centred 480 square at y = 80.
INSTANTIATE_TEST_SUITE_P(WorkedTable, Viewport,
                         ::testing::Values(ViewportCase{640, 480, false, {0, 0, 640, 480}},
                                           ViewportCase{480, 640, false, {0, 80, 480, 480}},
                                           ViewportCase{640, 480, true, {0, 60, 640, 360}},
                                           ViewportCase{632, 453, true, {0, 49, 632, 355}},
                                           ViewportCase{1280, 720, true, {0, 0, 1280, 720}},
                                           ViewportCase{1280, 1024, true, {0, 152, 1280, 720}},
                                           ViewportCase{1920, 800, true, {249, 0, 1422, 800}},
                                           ViewportCase{480, 640, true, {0, 185, 480, 270}},
                                           ViewportCase{17, 9, true, {0, 0, 16, 9}}));

// A zero-sized client gives a zero viewport but keeps the old projection. A size with zero height
// is skipped too, and the next real size, a 480x480 fill viewport, loads aspect 1.0.
TEST_F(Viewport, AnEmptyClientAreaKeepsTheProjectionUntilTheNextSize) {
  window->widescreen = true;
  window->GlWindow::Resize(640, 480);
  const auto before = Matrix(GL_PROJECTION_MATRIX);
  window->GlWindow::Resize(0, 0);
  std::array<GLint, 4> viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 0, 0}));
  EXPECT_EQ(Matrix(GL_PROJECTION_MATRIX), before);
  window->widescreen = false;
  window->GlWindow::Resize(300, 0);  // fill policy, minimised to no height
  window->GlWindow::Resize(480, 640);
  const auto expected = PerspectiveFor(1.0);
  const auto after = Matrix(GL_PROJECTION_MATRIX);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(after[i], expected[i], 1e-6) << "element " << i;
}

}  // namespace
