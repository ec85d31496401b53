// Renders the demo's text lines the way its scenes light them and writes
// the picture to outline_text.png in the build directory, for a person to
// look at; checks what a machine can see of a solid: culling the faces
// that turn away changes nothing when every wall is there and faces out.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cmath>
#include <string>
#include <vector>

#include "demo/outline_font.h"
#include "platform/window/desktop/offscreen_gl.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
const char kFirstLine[] = "Big Brother gj\xF8r dype inntrykk";
const char kSecondLine[] = "Skulle v\xE6rt p\xE5 hytten";

// The state the demo's start-up leaves for every scene.
void SetDemoState() {
  glEnable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_NORMALIZE);
  glCullFace(GL_BACK);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  glMateriali(GL_FRONT, GL_SHININESS, 10);
  const GLfloat ambientDiffuse[] = {0.5f, 0.5f, 0.5f, 0.0f};
  const GLfloat specular[] = {0.9f, 0.9f, 0.9f, 0.0f};
  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, ambientDiffuse);
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(90.0, static_cast<double>(kWidth) / kHeight, 0.1f, 1000.0);
}

// Two lines as scene 10 places them, turned a little so the sides show.
void DrawScene(OutlineFont& font, GLubyte alpha) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const double a = 0.005 * 700.0;  // the light a moment into its circle
  const GLfloat light[] = {static_cast<GLfloat>(10 * std::cos(a)),
                           static_cast<GLfloat>(10 * std::sin(a)), 10.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  gluLookAt(0, 0, 5, 0, 0, 0, 0, 1, 0);
  glRotatef(-30.0f, 1.0f, 0.0f, 0.0f);
  glRotatef(6.0f, 0.0f, 1.0f, 0.0f);
  glScalef(0.8f, 0.8f, 0.8f);
  glColor4ub(255, 255, 255, alpha);
  glTranslatef(0.0f, 1.0f, 0.0f);
  font.DrawCentered(kFirstLine);
  glColor4ub(0, 255, 255, alpha);
  glTranslatef(0.0f, -2.0f, 0.0f);
  font.DrawCentered(kSecondLine);
  glFinish();
}

std::vector<unsigned char> ReadPixels() {
  std::vector<unsigned char> rgb(kWidth * kHeight * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

bool WritePng(const std::string& path, const std::vector<unsigned char>& rgb) {
  // GL rows run bottom-up, PNG rows top-down.
  return stbi_write_png(path.c_str(), kWidth, kHeight, 3,
                        rgb.data() + (kHeight - 1) * kWidth * 3, -kWidth * 3) != 0;
}

int LitPixels(const std::vector<unsigned char>& rgb) {
  int lit = 0;
  for (size_t i = 0; i < rgb.size(); i += 3) lit += (rgb[i] | rgb[i + 1] | rgb[i + 2]) != 0;
  return lit;
}

TEST(OutlineTextPicture, LitExtrudedLinesLookTheSameWithAndWithoutBackFaces) {
  platform::OffscreenGl gl(kWidth, kHeight);
  ASSERT_TRUE(gl.Ready()) << gl.Error();
  SetDemoState();
  OutlineFont font(nullptr, "Impact", false, true, true, 0.0f, 0.1f, 255, 0);
  ASSERT_NE(font.metrics, nullptr);

  DrawScene(font, 127);
  const auto demo = ReadPixels();
  EXPECT_TRUE(WritePng(std::string(ROZEVA_BINARY_DIR) + "/outline_text.png", demo));
  EXPECT_GT(LitPixels(demo), kWidth * kHeight / 25);

  // Opaque, so the hidden faces cannot shine through the blend.
  glDisable(GL_BLEND);
  DrawScene(font, 255);
  const auto culled = ReadPixels();
  glDisable(GL_CULL_FACE);
  DrawScene(font, 255);
  const auto unculled = ReadPixels();
  int differing = 0;
  for (size_t i = 0; i < culled.size(); i += 3)
    differing += culled[i] != unculled[i] || culled[i + 1] != unculled[i + 1] ||
                 culled[i + 2] != unculled[i + 2];
  // A missing or inward-facing wall would open a window onto the inside of
  // a glyph: hundreds of pixels. Edge pixels where two faces meet may differ.
  EXPECT_LT(differing, LitPixels(culled) / 200) << differing << " pixels differ";
}

}  // namespace
