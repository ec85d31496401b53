// Start-up in a folder without the demo's files: every texture is reported
// in slot order, the missing module is not, and the demo runs on, without
// textures and music, in the default scene.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frame/display_settings.h"
#include "platform/sound/recording_music_player.h"
#include "platform/window/scripted_services.h"
#include "support/recording_demo.h"
#include "support/scripted_demo_platform.h"

namespace {

TEST(CubeDemoWithoutFiles, ReportsEachTextureInSlotOrderAndRunsTheDefaultScene) {
  char folder[] = "/tmp/rozeva-empty-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  ASSERT_EQ(chdir(folder), 0);

  testing_support::ScriptedDemoPlatform scripted;
  platform::ScriptedServices& services = scripted.services;
  services.tick = 5000;
  platform::RecordingMusicPlayer& player = scripted.player;

  auto* demo = new testing_support::RecordingDemo(DisplaySettings{640, 480, 24, false});
  EXPECT_EQ(player.calls, (std::vector<std::string>{"Init 44100 8 0"}));
  EXPECT_EQ(demo->frameCounter, 0);
  EXPECT_EQ(demo->module, nullptr);

  demo->Init();
  const char* files[] = {"di03.bmp", "de04.bmp", "ze05.bmp", "re07.bmp", "va08.bmp", "du09.bmp"};
  ASSERT_EQ(services.shown.size(), 6u);  // none for the module
  for (int slot = 0; slot < 6; ++slot) {
    EXPECT_EQ(services.shown[slot].text,
              std::string("Failed to open DIB file ") + files[slot] + ".\n");
    EXPECT_EQ(services.shown[slot].caption, "Error");
    EXPECT_EQ(demo->cube.textures[slot], 0u);
  }
  // Loaded once, started at once, and nothing stopped or freed before.
  EXPECT_EQ(player.calls,
            (std::vector<std::string>{"Init 44100 8 0", "LoadSong ru-rudad.it", "PlaySong"}));
  EXPECT_EQ(demo->module, nullptr);

  // The empty module's order selects the default scene: a formation, no text.
  demo->Render();
  EXPECT_EQ(demo->frameCounter, 1);
  ASSERT_EQ(demo->draws.size(), 12u);
  for (const auto& draw : demo->draws) EXPECT_FALSE(draw.isText);

  player.calls.clear();
  delete demo;
  EXPECT_EQ(player.calls, (std::vector<std::string>{"Close"}));
  rmdir(folder);
}

}  // namespace
