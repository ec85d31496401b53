// The OpenGL 1.1 layer on a real OpenGL ES 2.0 context (Mesa under Xvfb):
// errors where OpenGL sets them, state kept as OpenGL keeps it, display
// lists replayed, and textures built with the texels of gluBuild2DMipmaps.

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "frame/renderer_start.h"
#include "gl/layer.h"
#include "gl/mipmap_chain.h"
#include "platform/window/desktop/offscreen_gl.h"
#include "platform/window/gl_context.h"

namespace {

class LayerOnEs : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RequestGlApi(platform::GlApi::Es2);
    context_ = std::make_unique<platform::OffscreenGl>(64, 64);
    // The ES 2.0 request only covers this context's creation; setting it back to Desktop right
    // after keeps the request from carrying over to contexts made later in the same process.
    platform::RequestGlApi(platform::GlApi::Desktop);
    ASSERT_TRUE(context_->Ready()) << context_->Error();
    context_->MakeCurrent();
    // The layer is pointed at the platform loader before its state is forgotten, so every test
    // starts with no error set, stack depths of one, list base 0 and no lists.
    gl11::UseLoader(PlatformGlLoader());
    gl11::ForgetContext();
  }
  void TearDown() override {
    // Layer state is dropped before the context it was kept for is destroyed, the reverse of the
    // order SetUp builds them in.
    gl11::ForgetContext();
    context_.reset();
  }
  std::unique_ptr<platform::OffscreenGl> context_;
};

// One refused call: a label for the failure message, the calls to make, and the error GetError
// must report afterwards.
struct MisplacedCall {
  const char* what;
  std::function<void()> call;
  GLenum error;
};

TEST_F(LayerOnEs, CallsOutOfPlaceSetOpenGlsErrorAndChangeNothing) {
  const std::vector<MisplacedCall> cases = {
      {"unknown capability", [] { gl11::Enable(0x1234); }, GL_INVALID_ENUM},
      {"unknown primitive", [] { gl11::Begin(0x0042); }, GL_INVALID_ENUM},
      {"unknown matrix mode", [] { gl11::MatrixMode(GL_COLOR); }, GL_INVALID_ENUM},
      {"unknown blend factor", [] { gl11::BlendFunc(GL_SRC_ALPHA, 0x9999); }, GL_INVALID_ENUM},
      {"unknown query", [] { GLint v; gl11::GetIntegerv(0x7777, &v); }, GL_INVALID_ENUM},
      {"glEnd without glBegin", [] { gl11::End(); }, GL_INVALID_OPERATION},
      {"glEnable inside glBegin", [] { gl11::Begin(GL_TRIANGLES); gl11::Enable(GL_BLEND); gl11::End(); }, GL_INVALID_OPERATION},
      {"glBegin inside glBegin", [] { gl11::Begin(GL_QUADS); gl11::Begin(GL_QUADS); gl11::End(); }, GL_INVALID_OPERATION},
      {"glGetFloatv inside glBegin", [] { GLfloat c[4]; gl11::Begin(GL_LINES); gl11::GetFloatv(GL_CURRENT_COLOR, c); gl11::End(); }, GL_INVALID_OPERATION},
      {"matrix pop on the last matrix", [] { gl11::PopMatrix(); }, GL_STACK_UNDERFLOW},
      {"attribute pop on an empty stack", [] { gl11::PopAttrib(); }, GL_STACK_UNDERFLOW},
      {"list named 0", [] { gl11::NewList(0, GL_COMPILE); }, GL_INVALID_VALUE},
      {"glEndList without glNewList", [] { gl11::EndList(); }, GL_INVALID_OPERATION},
      {"glNewList inside glNewList", [] { gl11::NewList(5, GL_COMPILE); gl11::NewList(6, GL_COMPILE); gl11::EndList(); }, GL_INVALID_OPERATION},
      {"glMateriali of a colour", [] { gl11::Materiali(GL_FRONT, GL_AMBIENT, 1); }, GL_INVALID_ENUM},
      {"shininess past 128", [] { gl11::Materiali(GL_FRONT, GL_SHININESS, 200); }, GL_INVALID_VALUE},
      {"negative viewport", [] { gl11::Viewport(0, 0, -1, 4); }, GL_INVALID_VALUE},
      {"glCallLists of an unknown type", [] { const GLubyte b[1] = {1}; gl11::CallLists(1, 0x1111, b); }, GL_INVALID_ENUM},
  };
  // Each case starts from forgotten state, so an open glBegin, a compiling list or a set error
  // from the case before cannot change the result of this one.
  for (const MisplacedCall& c : cases) {
    gl11::ForgetContext();
    c.call();
    EXPECT_EQ(gl11::GetError(), c.error) << c.what;
    // Reading the error clears it, so a second read must give GL_NO_ERROR.
    EXPECT_EQ(gl11::GetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what << ": read once";
  }
  // The refused glEnable inside glBegin left blending off.
  gl11::ForgetContext();
  // The same refused glEnable is repeated outside the loop because the loop forgets its state
  // before each case.
  gl11::Begin(GL_TRIANGLES);
  gl11::Enable(GL_BLEND);
  gl11::End();
  // Starting at 1 means a GetIntegerv that wrote nothing would also fail the check.
  GLint blend = 1;
  gl11::GetIntegerv(GL_BLEND, &blend);
  EXPECT_EQ(blend, 0);
}

TEST_F(LayerOnEs, OnlyTheFirstErrorIsKeptAndOverflowStopsAtMesasDepth) {
  gl11::Enable(0x1234);
  // glEnd without glBegin would set GL_INVALID_OPERATION, but the error from the line before is
  // still unread, so only GL_INVALID_ENUM is reported.
  gl11::End();
  EXPECT_EQ(gl11::GetError(), static_cast<GLenum>(GL_INVALID_ENUM));
  EXPECT_EQ(gl11::GetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The modelview stack starts at depth 1, so 31 pushes reach 32 without error; the 32nd push
  // overflows and the depth stays at 32.
  for (int i = 0; i < 31; ++i) gl11::PushMatrix();
  EXPECT_EQ(gl11::GetError(), static_cast<GLenum>(GL_NO_ERROR));
  gl11::PushMatrix();
  EXPECT_EQ(gl11::GetError(), static_cast<GLenum>(GL_STACK_OVERFLOW));
  GLint depth = 0;
  gl11::GetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 32);
}

TEST_F(LayerOnEs, CurrentColourAndListBaseAreKeptLikeOpenGl) {
  // Bytes map to 0..1 by dividing by 255: 255 gives 1.0, 51 gives 0.2 and 127 gives 127/255.
  gl11::Color4ub(255, 0, 51, 127);
  GLfloat colour[4];
  gl11::GetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[0], 1.0f);
  EXPECT_FLOAT_EQ(colour[2], 0.2f);
  EXPECT_FLOAT_EQ(colour[3], 127.0f / 255.0f);
  // A colour given while a list is compiled is recorded, not made current.
  gl11::NewList(gl11::GenLists(1), GL_COMPILE);
  gl11::Color3ub(0, 0, 0);
  gl11::EndList();
  gl11::GetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[0], 1.0f);

  // GL_LIST_BIT saves base 7, and PopAttrib must restore it over the 100 set in between.
  gl11::ListBase(7);
  gl11::PushAttrib(GL_LIST_BIT);
  gl11::ListBase(100);
  gl11::PopAttrib();
  GLint base = 0;
  gl11::GetIntegerv(GL_LIST_BASE, &base);
  EXPECT_EQ(base, 7);
}

TEST_F(LayerOnEs, ListsCalledThroughTheBaseReplayTheirMatrices) {
  // Like the glyph lists: each ends by moving the origin by its advance.
  const GLuint first = gl11::GenLists(3);
  const float advances[3] = {1.0f, 2.0f, 4.0f};
  for (int k = 0; k < 3; ++k) {
    gl11::NewList(first + static_cast<GLuint>(k), GL_COMPILE);
    gl11::Begin(GL_TRIANGLES);
    gl11::Vertex3f(0, 0, 0);
    gl11::End();
    gl11::Translatef(advances[k], 0.0f, 0.0f);
    gl11::EndList();
  }
  GLfloat m[16];
  gl11::GetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_EQ(m[12], 0.0f) << "compiling must not move the matrix";
  // The base is first minus 65, so the byte 'A' (65) calls list first, 'B' calls first + 1 and 'C'
  // calls first + 2.
  gl11::ListBase(first - 65);
  const GLubyte text[] = {'A', 'C', 'C', 'B'};  // lists 0, 2, 2, 1
  gl11::CallLists(4, GL_UNSIGNED_BYTE, text);
  gl11::GetFloatv(GL_MODELVIEW_MATRIX, m);
  // m[12] holds the x translation. Tracing A, C, C, B gives advances 1 + 4 + 4 + 2 = 11.
  EXPECT_EQ(m[12], 1.0f + 4.0f + 4.0f + 2.0f);
  EXPECT_EQ(gl11::GetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Only the four replayed vertices are expected, one per call, so vertices given while the lists
  // were compiled must not be counted.
  EXPECT_EQ(gl11::TakeCounts().vertices, 4u);
}

// The colour at the centre of the picture, read from ES.
std::vector<int> CentrePixel() {
  // Finish makes sure drawing is complete before the read. The read then goes straight to ES's
  // glReadPixels, bypassing the layer, and (32, 32) is the centre of the 64 x 64 surface.
  gl11::Finish();
  using ReadPixels = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
  const auto read = reinterpret_cast<ReadPixels>(platform::GlProcAddress("glReadPixels"));
  GLubyte rgba[4] = {};
  read(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2]};
}

// A lit, red triangle over the centre, as a glyph list draws its face.
void LitTriangle() {
  // The normal is given once, before the first vertex, so all three vertices take it. With
  // identity matrices the triangle covers the centre of the viewport.
  gl11::Begin(GL_TRIANGLES);
  gl11::Normal3f(0.0f, 0.0f, 1.0f);
  gl11::Vertex3f(-1.0f, -1.0f, 0.0f);
  gl11::Vertex3f(1.0f, -1.0f, 0.0f);
  gl11::Vertex3f(0.0f, 1.0f, 0.0f);
  gl11::End();
}

TEST_F(LayerOnEs, AListDrawsWhatItsCallsDrawImmediately) {
  gl11::Viewport(0, 0, 64, 64);
  // GL_COLOR_MATERIAL makes the current red colour the material, so the lit triangle comes out
  // red.
  gl11::Enable(GL_LIGHTING);
  gl11::Enable(GL_LIGHT0);
  gl11::Enable(GL_COLOR_MATERIAL);
  gl11::Color4ub(255, 0, 0, 255);
  const GLuint list = gl11::GenLists(1);
  gl11::NewList(list, GL_COMPILE);
  LitTriangle();
  gl11::Translatef(3.0f, 0.0f, 0.0f);
  gl11::EndList();
  // This normal is set after compiling. Replaying the list must replace it with the list's own (0,
  // 0, 1), which is checked below.
  gl11::Normal3f(1.0f, 0.0f, 0.0f);

  // The list first, on a context nothing was drawn in yet.
  gl11::Clear(GL_COLOR_BUFFER_BIT);
  gl11::CallList(list);
  const std::vector<int> fromList = CentrePixel();
  GLfloat normal[3];
  gl11::GetFloatv(GL_CURRENT_NORMAL, normal);
  EXPECT_EQ(normal[0], 0.0f) << "the list leaves its last normal current";
  EXPECT_EQ(normal[2], 1.0f);
  GLfloat m[16];
  gl11::GetFloatv(GL_MODELVIEW_MATRIX, m);
  // The list's Translatef moves the matrix by 3. It has to be undone before the immediate draw, so
  // that draw happens at the same place.
  EXPECT_EQ(m[12], 3.0f);

  gl11::LoadIdentity();
  gl11::Clear(GL_COLOR_BUFFER_BIT);
  LitTriangle();
  const std::vector<int> immediate = CentrePixel();
  EXPECT_GT(immediate[0], 200) << "lit red";
  EXPECT_EQ(immediate[1], 0);
  // The pixel drawn by replaying the list must equal the one drawn by making the same calls
  // directly.
  EXPECT_EQ(fromList, immediate);
}

// The texels gluBuild2DMipmaps uploads on a desktop context, level by level.
std::vector<std::vector<std::uint8_t>> GluLevels(const std::vector<std::uint8_t>& rgb, int w, int h) {
  std::vector<std::vector<std::uint8_t>> levels;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // With alignment 1, rows of odd width carry no padding on upload or readback. For example, a
  // 5-wide RGB row is exactly 15 bytes, matching the chain's unpadded texels.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gluBuild2DMipmaps(GL_TEXTURE_2D, 3, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  for (int level = 0;; ++level) {
    GLint lw = 0, lh = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &lw);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &lh);
    // A level that does not exist reports width 0, which ends the walk after the smallest level.
    if (lw == 0) break;
    std::vector<std::uint8_t> texels(static_cast<size_t>(lw) * lh * 3);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    levels.push_back(texels);
  }
  glDeleteTextures(1, &name);
  return levels;
}

TEST(MipmapChain, HoldsTheTexelsOfGluBuild2DMipmaps) {
  // No ES request is made here, so this is a desktop context, where gluBuild2DMipmaps and
  // glGetTexImage can be used.
  platform::OffscreenGl desktop(16, 16);
  ASSERT_TRUE(desktop.Ready()) << desktop.Error();
  desktop.MakeCurrent();
  struct Case { int w, h; };
  // Powers of two, and sides GLU scales up and down.
  const Case cases[] = {{8, 4}, {16, 16}, {1, 8}, {5, 3}, {12, 20}, {7, 7}};
  // A fixed seed gives the same random texels on every run, so a failing size can be reproduced.
  std::mt19937 random(17);
  for (const Case& c : cases) {
    std::vector<std::uint8_t> rgb(static_cast<size_t>(c.w) * c.h * 3);
    for (auto& b : rgb) b = static_cast<std::uint8_t>(random());
    const auto expected = GluLevels(rgb, c.w, c.h);
    const auto chain = gl11::BuildMipmapChain(rgb.data(), c.w, c.h, 3, 1, 8192);
    // The chain must have as many levels as GLU made, and the same bytes in each one.
    ASSERT_EQ(chain.size(), expected.size()) << c.w << "x" << c.h;
    for (size_t level = 0; level < chain.size(); ++level)
      EXPECT_EQ(chain[level].texels, expected[level]) << c.w << "x" << c.h << " level " << level;
  }
}

}  // namespace
