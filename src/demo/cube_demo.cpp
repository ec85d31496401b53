#include "demo/cube_demo.h"

#include "gl/gl_calls.h"

#include <new>

#include "demo/demo_files.h"
#include "frame/entry_point.h"

namespace {

constexpr int kMixRateHz = 44100;
constexpr int kSoftwareChannels = 8;
constexpr unsigned kPlayerFlags = 0;

constexpr const char* kFontFace = "Impact";
constexpr bool kFontBold = false;
constexpr bool kFontItalic = true;
constexpr bool kFontSolid = true;
constexpr float kFontDeviation = 0.0f;
constexpr float kFontExtrusion = 0.1f;  // glyph units (1 em = 1.0)
// Codes 0-254; the strings the demo draws never use 255.
constexpr int32_t kFontGlyphCount = 255;
constexpr int32_t kFontFirstGlyph = 0;

constexpr GLint kShininess = 10;
constexpr GLfloat kAmbientAndDiffuse[4] = {0.5f, 0.5f, 0.5f, 0.0f};
constexpr GLfloat kSpecular[4] = {0.9f, 0.9f, 0.9f, 0.0f};

struct Capability {
  GLenum cap;
  bool on;
};

// Everything a scene relies on, switched in one place and in a fixed order;
// whatever a driver turns on by default is turned off here.
constexpr Capability kCapabilities[] = {
    {GL_ALPHA_TEST, false},    {GL_AUTO_NORMAL, false},    {GL_BLEND, true},
    {GL_CULL_FACE, true},      {GL_DEPTH_TEST, true},      {GL_DITHER, false},
    {GL_FOG, false},           {GL_LIGHTING, true},        {GL_LINE_SMOOTH, false},
    {GL_LINE_STIPPLE, false},  {GL_LOGIC_OP, false},       {GL_NORMALIZE, true},
    {GL_POINT_SMOOTH, false},  {GL_POLYGON_SMOOTH, false}, {GL_POLYGON_STIPPLE, false},
    {GL_SCISSOR_TEST, false},  {GL_STENCIL_TEST, false},   {GL_TEXTURE_1D, false},
    {GL_TEXTURE_2D, true},     {GL_TEXTURE_GEN_Q, false},  {GL_TEXTURE_GEN_R, false},
    {GL_TEXTURE_GEN_S, false}, {GL_TEXTURE_GEN_T, false},
};

}  // namespace

CubeDemo::CubeDemo(const DisplaySettings& settings)
    : GlWindow(settings.width, settings.height, kProgramTitle, settings.bitsPerPixel,
               settings.bitsPerPixel, settings.fullscreen, true),
      frameCounter(0),
      cube(),
      module(nullptr),
      font(nullptr) {
  // A player that cannot start is not fatal: the demo still runs, silently.
  music::InitPlayer(kMixRateHz, kSoftwareChannels, kPlayerFlags);
}

CubeDemo* CubeDemo::Create(const DisplaySettings& settings) {
  OutlineFont::Prepare(kFontFace, kFontBold, kFontItalic, kFontSolid, kFontDeviation, kFontExtrusion,
                       kFontGlyphCount, kFontFirstGlyph);
  return new CubeDemo(settings);
}

CubeDemo::~CubeDemo() {
  // The player goes first, so the music stops before anything else is torn
  // down; the cube and then the window follow as members and base.
  music::ClosePlayer();
  delete font;
}

// The window's close handling calls this while the context is current and
// the entry point calls it once more after the loop, when it may be gone;
// there is nothing to do either time.
void CubeDemo::Shutdown() {}

void CubeDemo::Init() {
  for (const Capability& c : kCapabilities) {
    if (c.on) {
      glEnable(c.cap);
    } else {
      glDisable(c.cap);
    }
  }
  glCullFace(GL_BACK);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  // After colour tracking is on, so that these stay the front material's
  // shininess and specular while glColor drives ambient and diffuse.
  glMateriali(GL_FRONT, GL_SHININESS, kShininess);
  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, kAmbientAndDiffuse);
  glMaterialfv(GL_FRONT, GL_SPECULAR, kSpecular);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  cube.LoadTextures(kTextureFiles[0], kTextureFiles[1], kTextureFiles[2], kTextureFiles[3],
                    kTextureFiles[4], kTextureFiles[5]);

  font = new (std::nothrow)
      OutlineFont(windowHandle, kFontFace, kFontBold, kFontItalic, kFontSolid, kFontDeviation,
                  kFontExtrusion, kFontGlyphCount, kFontFirstGlyph);

  // Music last, so that loading does not eat into the first order.
  if (module != nullptr) {
    music::StopSong(module);
    music::FreeSong(module);
  }
  module = music::LoadSong(kModuleFile);
  music::PlaySong(module);
}

void CubeDemo::SetPlainDrawing(bool plain) {
  plainDrawing_ = plain;
  // Lean frames switch these two per frame; plain ones rely on Init's state.
  if (plain) {
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
  }
}

void CubeDemo::DrawCube(int32_t frame) { cube.Draw(frame); }

// A font that could not be allocated simply draws no text.
void CubeDemo::DrawText(const char* text) {
  if (font != nullptr) font->DrawCentered(text);
}
