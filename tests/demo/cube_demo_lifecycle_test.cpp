// The demo's life with all of its files: the OpenGL state its start-up sets,
// the module loaded once and playing, and a teardown that stops the music
// before it lets go of the textures.

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "frame/display_settings.h"
#include "platform/sound/recording_music_player.h"
#include "platform/window/scripted_services.h"
#include "support/recording_demo.h"
#include "support/scripted_demo_platform.h"

namespace {

struct Capability {
  GLenum cap;
  const char* name;
  bool on;
};

const Capability kCapabilities[] = {
    {GL_ALPHA_TEST, "alpha test", false},
    {GL_AUTO_NORMAL, "auto normal", false},
    {GL_BLEND, "blend", true},
    {GL_CULL_FACE, "cull face", true},
    {GL_DEPTH_TEST, "depth test", true},
    {GL_DITHER, "dither", false},
    {GL_FOG, "fog", false},
    {GL_LIGHTING, "lighting", true},
    {GL_LINE_SMOOTH, "line smooth", false},
    {GL_LINE_STIPPLE, "line stipple", false},
    {GL_LOGIC_OP, "logic op", false},
    {GL_NORMALIZE, "normalize", true},
    {GL_POINT_SMOOTH, "point smooth", false},
    {GL_POLYGON_SMOOTH, "polygon smooth", false},
    {GL_POLYGON_STIPPLE, "polygon stipple", false},
    {GL_SCISSOR_TEST, "scissor test", false},
    {GL_STENCIL_TEST, "stencil test", false},
    {GL_TEXTURE_1D, "texture 1D", false},
    {GL_TEXTURE_2D, "texture 2D", true},
    {GL_TEXTURE_GEN_Q, "texture gen q", false},
    {GL_TEXTURE_GEN_R, "texture gen r", false},
    {GL_TEXTURE_GEN_S, "texture gen s", false},
    {GL_TEXTURE_GEN_T, "texture gen t", false},
    {GL_LIGHT0, "light 0", true},
    {GL_COLOR_MATERIAL, "colour material", true},
};

TEST(CubeDemoLifecycle, StartsWithItsStateAndMusicAndStopsTheMusicBeforeTheTextures) {
  ASSERT_EQ(chdir(ROZEVA_SOURCE_DIR "/assets"), 0);
  testing_support::ScriptedDemoPlatform scripted;
  platform::ScriptedServices& services = scripted.services;
  platform::RecordingMusicPlayer& player = scripted.player;

  auto* demo = new testing_support::RecordingDemo(DisplaySettings{640, 480, 24, false});
  demo->Init();

  EXPECT_TRUE(services.shown.empty());
  for (const Capability& c : kCapabilities)
    EXPECT_EQ(glIsEnabled(c.cap) == GL_TRUE, c.on) << c.name;
  GLint cullFace = 0, blendSource = 0, blendDestination = 0;
  glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
  glGetIntegerv(GL_BLEND_SRC, &blendSource);
  glGetIntegerv(GL_BLEND_DST, &blendDestination);
  EXPECT_EQ(cullFace, GL_BACK);
  EXPECT_EQ(blendSource, GL_SRC_ALPHA);
  EXPECT_EQ(blendDestination, GL_ONE_MINUS_SRC_ALPHA);
  // Ambient and diffuse follow glColor (colour tracking); what the front
  // material keeps of its own is its shine.
  GLfloat shininess = 0, specular[4] = {};
  glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
  glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  EXPECT_FLOAT_EQ(shininess, 10.0f);
  EXPECT_FLOAT_EQ(specular[0], 0.9f);
  EXPECT_FLOAT_EQ(specular[3], 0.0f);

  for (int slot = 0; slot < 6; ++slot) EXPECT_TRUE(glIsTexture(demo->cube.textures[slot])) << slot;
  ASSERT_NE(demo->font, nullptr);
  EXPECT_NE(demo->font->listBase, 0u);

  // The module is loaded once and plays from its first order.
  EXPECT_EQ(player.calls,
            (std::vector<std::string>{"Init 44100 8 0", "LoadSong ru-rudad.it", "PlaySong"}));
  ASSERT_NE(demo->module, nullptr);
  EXPECT_EQ(platform::CurrentMusicPlayer().GetOrder(demo->module), 0);

  // Shutdown is harmless, twice, as the close handling and the entry point call it.
  demo->Shutdown();
  demo->Shutdown();

  const std::vector<GLuint> textures(demo->cube.textures, demo->cube.textures + 6);
  int liveTexturesAtClose = 0;
  player.onClose = [&] {
    for (GLuint name : textures) liveTexturesAtClose += glIsTexture(name) == GL_TRUE;
  };
  player.calls.clear();
  delete demo;
  EXPECT_EQ(player.calls, (std::vector<std::string>{"Close"}));
  EXPECT_EQ(liveTexturesAtClose, 6);                             // the player went first
  for (GLuint name : textures) EXPECT_FALSE(glIsTexture(name));  // then the cube
}

}  // namespace
