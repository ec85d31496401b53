/*
 * Tests the cube that puts six BMP pictures on its faces, drawing each case into an offscreen GL
 * context. LoadTextures reads one file per face slot into a texture name and an image, and a
 * failed file shows one message through the scripted services and leaves that slot at zero and
 * null. Draw's output is checked in three ways: through feedback mode (vertices, lit colours,
 * texture coordinates), through GL state read back afterwards (matrix, binding, current normal),
 * and through pixels read from the frame. One test also saves a lit picture for a person to look
 * at.
 */
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "demo/textured_cube.h"
#include "platform/window/desktop/offscreen_gl.h"
#include "platform/window/scripted_services.h"
#include "support/bitmap_bytes.h"

namespace {

using testbmp::Bytes;
using testbmp::Cat;
using testbmp::FileHeader;
using testbmp::InfoHeader;

// Square viewport used by the fixture; pixel checks sample the centres of its quarters at 16 and
// 48.
constexpr int kViewport = 64;
// Listed in face-slot order, 0 to 5; each is a 256 by 256 picture.
const char* const kAssetNames[6] = {"di03.bmp", "de04.bmp", "ze05.bmp", "re07.bmp", "va08.bmp", "du09.bmp"};

std::string Asset(const char* name) { return std::string(ROZEVA_SOURCE_DIR) + "/assets/" + name; }

// Members are built top-down and destroyed bottom-up, so the GL context exists before the scripted
// services are installed and outlives every cube declared inside a test body.
class TexturedCubeOnAContext : public testing::Test {
 protected:
  void SetUp() override {
    // Later GL calls are meaningless without a context, so a failed context stops the test here.
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    glViewport(0, 0, kViewport, kViewport);
  }
  platform::OffscreenGl gl{kViewport, kViewport};
  platform::ScriptedServices scripted;
  // While this lives, messages the cube shows land in scripted.shown, where the tests count them.
  platform::ScopedServices scope{scripted};
  testbmp::ScratchDir dir;
};

// What the cube hands to OpenGL, as vertices with their colour (after
// lighting) and texture coordinates, captured in feedback mode.
std::vector<GLfloat> Feedback(TexturedCube& cube, std::int32_t frame) {
  // Six quads need 6 × (2 + 4 × 11) = 276 floats, or 420 if they come back as twelve triangles, so
  // 4096 leaves ample room.
  std::vector<GLfloat> buffer(4096);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
  glRenderMode(GL_FEEDBACK);
  cube.Draw(frame);
  // Leaving feedback mode returns how many floats were written; trimming to it leaves only this
  // draw's records.
  buffer.resize(static_cast<std::size_t>(glRenderMode(GL_RENDER)));
  return buffer;
}

TEST_F(TexturedCubeOnAContext, LoadsTexturesInSlotOrderSkippingAFailedSlot) {
  TexturedCube cube;
  for (RgbImage* image : cube.images) EXPECT_EQ(image, nullptr);
  std::string files[6];
  // Only slot 3 points at a file that does not exist in the scratch directory.
  for (int i = 0; i < 6; ++i) files[i] = i == 3 ? dir.Path() + "/missing.bmp" : Asset(kAssetNames[i]);
  cube.LoadTextures(files[0].c_str(), files[1].c_str(), files[2].c_str(), files[3].c_str(),
                    files[4].c_str(), files[5].c_str());

  ASSERT_EQ(scripted.shown.size(), 1u);
  EXPECT_EQ(scripted.shown[0].text, "Failed to open DIB file " + files[3] + ".\n");
  EXPECT_EQ(cube.textures[3], 0u);
  EXPECT_EQ(cube.images[3], nullptr);
  // Names rising strictly from slot 0 to slot 5 show the loads ran in slot order and skipped slot
  // 3 without taking a name.
  GLuint previous = 0;
  for (int slot : {0, 1, 2, 4, 5}) {
    SCOPED_TRACE(slot);
    EXPECT_GT(cube.textures[slot], previous);
    previous = cube.textures[slot];
    EXPECT_TRUE(glIsTexture(cube.textures[slot]));
    ASSERT_NE(cube.images[slot], nullptr);
    EXPECT_EQ(cube.images[slot]->width, 256);
    EXPECT_EQ(cube.images[slot]->height, 256);
  }
  // lastImage follows the last successful load, which here is slot 5.
  EXPECT_EQ(cube.lastImage, cube.images[5]);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), cube.textures[5]);
}

TEST_F(TexturedCubeOnAContext, WithEveryFileMissingNoTextureExistsAndDrawStillDrawsSixQuads) {
  {
    TexturedCube cube;
    const std::string missing = dir.Path() + "/none.bmp";
    const char* m = missing.c_str();
    cube.LoadTextures(m, m, m, m, m, m);
    // Every one of the six slots fails, and each failure shows its own message.
    EXPECT_EQ(scripted.shown.size(), 6u);
    for (int slot = 0; slot < 6; ++slot) {
      EXPECT_EQ(cube.textures[slot], 0u);
      EXPECT_EQ(cube.images[slot], nullptr);
    }
    EXPECT_EQ(cube.lastImage, nullptr);
    // No name from 1 to 16 is a texture, so nothing was generated for any failed slot.
    for (GLuint name = 1; name <= 16; ++name) EXPECT_FALSE(glIsTexture(name)) << name;
    const std::vector<GLfloat> fed = Feedback(cube, 0);
    int polygons = 0;
    for (std::size_t i = 0; i < fed.size();) {
      ASSERT_EQ(fed[i], GL_POLYGON_TOKEN);
      const int vertices = static_cast<int>(fed[i + 1]);
      i += 2 + static_cast<std::size_t>(vertices) * 11;  // x y z, r g b a, s t r q
      ++polygons;
    }
    // Six quads give six polygons, or twelve if the driver splits them.
    EXPECT_GE(polygons, 6);  // quads may come back split into triangles
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TexturedCubeOnAContext, DrawRestoresTheMatrixLeavesSlotFiveBoundAndTheLastCornerAsNormal) {
  TexturedCube cube;
  cube.LoadTextures(Asset(kAssetNames[0]).c_str(), Asset(kAssetNames[1]).c_str(),
                    Asset(kAssetNames[2]).c_str(), Asset(kAssetNames[3]).c_str(),
                    Asset(kAssetNames[4]).c_str(), Asset(kAssetNames[5]).c_str());
  EXPECT_TRUE(scripted.shown.empty());
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(1, 2, -5);
  glRotatef(30, 0, 1, 0);
  std::array<GLfloat, 16> before{}, after{};
  glGetFloatv(GL_MODELVIEW_MATRIX, before.data());
  // Slot 0 is bound beforehand, so finding slot 5 bound afterwards proves that Draw changed the
  // binding.
  glBindTexture(GL_TEXTURE_2D, cube.textures[0]);
  cube.Draw(7);
  glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
  // Bitwise equality: Draw must leave the modelview exactly as it found it.
  EXPECT_EQ(before, after);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), cube.textures[5]);
  GLfloat normal[3] = {};
  glGetFloatv(GL_CURRENT_NORMAL, normal);
  // (-1, -1, 1) is corner 4, the last corner of the last face {0, 1, 5, 4}.
  EXPECT_FLOAT_EQ(normal[0], -1);
  EXPECT_FLOAT_EQ(normal[1], -1);
  EXPECT_FLOAT_EQ(normal[2], 1);
}

// Under a directional light each vertex's colour shows the normal it was
// lit with: the normal that was current when the vertex was given, which
// is the position of the corner before it, or for the very first corner
// whatever was current when Draw began.
TEST_F(TexturedCubeOnAContext, EachCornerIsLitWithTheNormalGivenAfterThePreviousCorner) {
  TexturedCube cube;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-3, 3, -3, 3, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotatef(25, 1, 0, 0);
  glRotatef(35, 0, 1, 0);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_NORMALIZE);
  // w = 0 makes the light directional, and black ambient light leaves only the diffuse term, so a
  // vertex's colour depends only on its normal.
  const GLfloat direction[4] = {0.3f, 0.5f, 0.8f, 0};
  const GLfloat black[4] = {0, 0, 0, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, direction);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
  glDisable(GL_CULL_FACE);

  // Reference colour: one point lit with the given normal, read back as token, x y z, r g b a, so
  // the colour sits at 4 to 6.
  auto colourFor = [&](GLfloat x, GLfloat y, GLfloat z) {
    std::vector<GLfloat> buffer(64);
    glFeedbackBuffer(64, GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glBegin(GL_POINTS);
    glNormal3f(x, y, z);
    glVertex3f(0, 0, 0);
    glEnd();
    glRenderMode(GL_RENDER);
    return std::array<GLfloat, 3>{buffer[4], buffer[5], buffer[6]};
  };
  // Corner positions of the faces in slot order, as the cube lists them.
  const GLfloat corners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  const int faces[6][4] = {{0, 3, 2, 1}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}, {4, 5, 6, 7}, {0, 1, 5, 4}};
  const GLfloat texCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // normals[draw][face][corner]: the corner before, in drawing order.
  std::array<GLfloat, 3> normals[2][6][4];
  // Matches the glNormal3f(0, 0, 1) below. The chain runs on across both draws: normals[0][0][1]
  // is corner 0, (-1, -1, -1), and normals[1][0][0] is draw 0's last corner, (-1, -1, 1).
  std::array<GLfloat, 3> current{0, 0, 1};
  for (auto& draw : normals)
    for (int f = 0; f < 6; ++f)
      for (int c = 0; c < 4; ++c) {
        draw[f][c] = current;
        const GLfloat* p = corners[faces[f][c]];
        current = {p[0], p[1], p[2]};
      }

  glNormal3f(0, 0, 1);
  // Nothing resets the normal between these two draws, so the second starts from the normal the
  // first left behind.
  const std::vector<GLfloat> draws[2] = {Feedback(cube, 0), Feedback(cube, 123456)};
  for (int d = 0; d < 2; ++d) {
    // Quads come back as polygons of 3 or 4 vertices, face after face;
    // within a face the texture coordinates tell the corners apart.
    int face = 0, faceVertices = 0, checked = 0;
    for (std::size_t i = 0; i < draws[d].size();) {
      ASSERT_EQ(draws[d][i], GL_POLYGON_TOKEN);
      const int count = static_cast<int>(draws[d][i + 1]);
      for (int v = 0; v < count; ++v) {
        const GLfloat* vertex = &draws[d][i + 2 + static_cast<std::size_t>(v) * 11];
        int corner = 0;
        while (corner < 4 && !(vertex[7] == texCoords[corner][0] && vertex[8] == texCoords[corner][1])) ++corner;
        ASSERT_LT(corner, 4);
        SCOPED_TRACE(testing::Message() << "draw " << d << ", face " << face << ", corner " << corner);
        const auto& n = normals[d][face][corner];
        const auto expected = colourFor(n[0], n[1], n[2]);
        for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(vertex[3 + channel], expected[channel], 1e-4);
        ++checked;
      }
      i += 2 + static_cast<std::size_t>(count) * 11;
      faceVertices += count;
      // A face ends after one 4-vertex polygon or after two triangles, 3 + 3 = 6 vertices.
      if (faceVertices >= 6 || (count == 4 && faceVertices == 4)) {
        ++face;
        faceVertices = 0;
      }
    }
    EXPECT_EQ(face, 6);
    // Split faces repeat corners, so more than 24 vertices may be checked.
    EXPECT_GE(checked, 24);
  }
  // Started with the same normal, Draw(0) and Draw(n) hand over the same.
  glNormal3f(0, 0, 1);
  const std::vector<GLfloat> first = Feedback(cube, 0);
  glNormal3f(0, 0, 1);
  // Started from the same normal, Draw(0) and Draw(-99) feed back identical floats.
  EXPECT_EQ(Feedback(cube, -99), first);
}

// Packed rows of 2 pixels are 6 bytes long: uploaded with OpenGL's default
// alignment of 4 the second row would start 2 bytes late.
TEST_F(TexturedCubeOnAContext, UploadsRowsThatAreNotAMultipleOfFourBytesUnskewed) {
  // A 2 by 2, 24-bit BMP: each row in the file is 6 bytes of B G R plus 2 padding bytes, and the
  // bottom row comes first.
  const Bytes file = Cat({FileHeader(54), InfoHeader(2, 2, 24),
                          Bytes{1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}});
  // An unusual unpack alignment; reading it back still at 8 shows LoadTexture restores whatever it
  // found.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
  TexturedCube cube;
  const GLuint name = cube.LoadTexture(dir.Write("two.bmp", file).c_str());
  ASSERT_NE(name, 0u);
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 8);
  std::uint8_t texels[12] = {};
  // Pack alignment 1 keeps the 12 texel bytes contiguous when read back.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
  // Each pixel's bytes reversed, B G R to R G B: file bytes 1 2 3 become 3 2 1.
  const std::uint8_t expected[12] = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10};
  EXPECT_TRUE(std::equal(texels, texels + 12, expected));
  cube.images[0] = cube.lastImage;  // handed to the cube to release
}

// Tightly packed RGB; rows run bottom-up, as GL returns them.
std::vector<std::uint8_t> ReadFrame(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

void PrepareFlatTextured() {
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  // GL_REPLACE shows texels unchanged by colour or lighting, and with depth testing off only
  // culling decides what is visible.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Face slot 4 (z = +1) seen head-on: s runs right, t runs up, and the first
// row of the image is the bottom of the face. A top-down file shows the
// same picture as its bottom-up twin.
TEST_F(TexturedCubeOnAContext, TheFacingFaceShowsItsPictureTheRightWayUp) {
  constexpr int kSide = 64;
  const std::array<std::uint8_t, 3> bottomLeft{255, 0, 0}, bottomRight{0, 255, 0}, topLeft{0, 0, 255},
      topRight{255, 255, 255};
  Bytes bottomUp, topDown;
  for (int row = 0; row < kSide; ++row) {
    for (int pass = 0; pass < 2; ++pass) {
      // bottomUp writes bottom-half colours for the first 32 rows; topDown writes top-half colours
      // first, matching the negative height given below.
      const bool bottom = pass == 0 ? row < kSide / 2 : row >= kSide / 2;
      Bytes& out = pass == 0 ? bottomUp : topDown;
      for (int x = 0; x < kSide; ++x) {
        const auto& c = bottom ? (x < kSide / 2 ? bottomLeft : bottomRight) : (x < kSide / 2 ? topLeft : topRight);
        // BMP stores each pixel as B, G, R.
        out.insert(out.end(), {c[2], c[1], c[0]});
      }
    }
  }
  const std::string files[2] = {dir.Write("up.bmp", Cat({FileHeader(54), InfoHeader(kSide, kSide, 24), bottomUp})),
                                dir.Write("down.bmp", Cat({FileHeader(54), InfoHeader(kSide, -kSide, 24), topDown}))};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    TexturedCube cube;
    const char* f = file.c_str();
    cube.LoadTextures(f, f, f, f, f, f);
    ASSERT_TRUE(scripted.shown.empty());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Looking down -z at this box, the z = +1 face fills the 64 by 64 viewport exactly.
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    PrepareFlatTextured();
    cube.Draw(0);
    const std::vector<std::uint8_t> frame = ReadFrame(kViewport, kViewport);
    // Frame rows are bottom-up, so y = 16 lies in the lower quarter.
    auto at = [&](int x, int y) {
      const std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * kViewport + x) * 3];
      return std::array<std::uint8_t, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(16, 16), bottomLeft);
    EXPECT_EQ(at(48, 16), bottomRight);
    EXPECT_EQ(at(16, 48), topLeft);
    EXPECT_EQ(at(48, 48), topRight);
  }
}

TEST_F(TexturedCubeOnAContext, FromInsideWithBackFacesCulledNothingIsSeen) {
  TexturedCube cube;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The eye sits at the origin, inside the cube, looking down -z.
  gluPerspective(90, 1, 0.1, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  PrepareFlatTextured();
  glDisable(GL_TEXTURE_2D);
  glColor3f(1, 1, 1);
  cube.Draw(0);
  const std::vector<std::uint8_t> frame = ReadFrame(kViewport, kViewport);
  // Every byte is zero: seen from inside, every face winds as a back face and is culled.
  EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), static_cast<long>(frame.size()));
  // The same view with culling off does see the walls.
  glDisable(GL_CULL_FACE);
  cube.Draw(0);
  const std::vector<std::uint8_t> walls = ReadFrame(kViewport, kViewport);
  // With culling off, white walls cover every pixel, since the far plane at 10 lies beyond the
  // cube's farthest corner at √3.
  EXPECT_EQ(std::count(walls.begin(), walls.end(), 255), static_cast<long>(walls.size()));
}

// A lit, spinning view of the cube with the demo's six textures, saved as
// textured_cube.png in the build folder for a person to look at; the test
// checks that three textured faces fill the middle of the frame.
TEST(TexturedCubeFrame, ShowsTheSixTexturesOnALitCube) {
  constexpr int kWidth = 320, kHeight = 240;
  platform::OffscreenGl gl(kWidth, kHeight);
  ASSERT_TRUE(gl.Ready()) << gl.Error();
  platform::ScriptedServices scripted;
  platform::ScopedServices scope(scripted);
  TexturedCube cube;
  cube.LoadTextures(Asset(kAssetNames[0]).c_str(), Asset(kAssetNames[1]).c_str(),
                    Asset(kAssetNames[2]).c_str(), Asset(kAssetNames[3]).c_str(),
                    Asset(kAssetNames[4]).c_str(), Asset(kAssetNames[5]).c_str());
  ASSERT_TRUE(scripted.shown.empty());
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, static_cast<double>(kWidth) / kHeight, 0.1, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, 0, 6, 0, 0, 0, 0, 1, 0);
  glClearColor(0.05f, 0.05f, 0.1f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_NORMALIZE);
  glEnable(GL_COLOR_MATERIAL);
  const GLfloat light[4] = {2, 3, 6, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glColor3f(1, 1, 1);
  glRotatef(30, 1, 0, 0);
  glRotatef(-40, 0, 1, 0);
  cube.Draw(0);
  const std::vector<std::uint8_t> frame = ReadFrame(kWidth, kHeight);
  std::vector<std::uint8_t> flipped(frame.size());
  // GL rows are bottom-up and PNG rows top-down, so the rows are copied in reverse.
  for (int y = 0; y < kHeight; ++y)
    std::copy_n(&frame[static_cast<std::size_t>(kHeight - 1 - y) * kWidth * 3], kWidth * 3,
                &flipped[static_cast<std::size_t>(y) * kWidth * 3]);
  stbi_write_png((std::string(ROZEVA_BINARY_DIR) + "/textured_cube.png").c_str(), kWidth, kHeight, 3,
                 flipped.data(), kWidth * 3);
  // The middle is covered by the cube, and in many colours, not one.
  std::vector<std::array<std::uint8_t, 3>> seen;
  // A 20 by 20 grid of samples, 4 pixels apart, across the centre 80 by 80 of the frame.
  for (int y = 80; y < 160; y += 4)
    for (int x = 120; x < 200; x += 4) {
      const std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * kWidth + x) * 3];
      // Quantising each channel to 8 levels (dividing by 32) makes the count of distinct colours
      // tolerant of small shading steps.
      const std::array<std::uint8_t, 3> c{static_cast<std::uint8_t>(p[0] / 32), static_cast<std::uint8_t>(p[1] / 32),
                                          static_cast<std::uint8_t>(p[2] / 32)};
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
      // 13, 13, 26 is the clear colour (0.05, 0.05, 0.1) as bytes.
      EXPECT_FALSE(p[0] == 13 && p[1] == 13 && p[2] == 26) << x << "," << y << " shows the background";
    }
  EXPECT_GT(seen.size(), 20u);
}

}  // namespace
