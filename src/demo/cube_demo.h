#pragma once
// The demo itself: the one window object of the program. It owns the
// demo's resources (frame counter, textured cube, music module, outline
// font), sets up the OpenGL state every scene relies on, and draws the
// scene of the music's current order in Render (scene_timeline.cpp).

#include <cstdint>

#include "demo/music.h"
#include "demo/outline_font.h"
#include "demo/textured_cube.h"
#include "frame/display_settings.h"
#include "frame/gl_window.h"

class CubeDemo : public GlWindow {
 public:
  explicit CubeDemo(const DisplaySettings& settings);
  ~CubeDemo() override;

  // The program's way to make the demo: the font's face is looked up and
  // its glyphs meshed on a thread of their own while the window and its
  // context are made, then the demo is constructed; Init builds the font
  // from the meshed glyphs.
  static CubeDemo* Create(const DisplaySettings& settings);

  void Shutdown() override;
  void Render() override;
  void Init() override;

  int32_t frameCounter;
  TexturedCube cube;
  music::Module module;
  OutlineFont* font;  // null until Init, or when its allocation failed

  // Frames are drawn lean by default: blending is left out while the colour
  // is opaque, and a scene of one convex cube does without the depth
  // buffer; neither changes a pixel. Plain drawing keeps the state Init set
  // up for every frame, so that the two can be compared. Needs the context
  // current when switching back to plain.
  void SetPlainDrawing(bool plain);
  bool PlainDrawing() const { return plainDrawing_; }

 protected:
  // Every cube and every line of text the timeline draws goes through
  // these two, so that a test can see the matrix and colour of each draw.
  virtual void DrawCube(int32_t frame);
  virtual void DrawText(const char* text);

 private:
  bool plainDrawing_ = false;
};
