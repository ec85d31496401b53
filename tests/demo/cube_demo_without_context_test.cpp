// The demo where no OpenGL context can be made (a display without GLX, an
// OpenGL library that cannot be loaded): the context box appears, the demo's
// start-up and a frame run with no context, and the program runs down
// through its normal end with code 0. Each case in a child process of its
// own, since a fault here is a crash.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "frame/display_settings.h"
#include "frame/entry_point.h"
#include "platform/sound/recording_music_player.h"
#include "platform/window/gl_context.h"
#include "platform/window/scripted_services.h"
#include "support/recording_demo.h"
#include "support/scripted_demo_platform.h"

namespace {

TEST(CubeDemoWithoutContext, ShowsTheContextBoxAndRunsDownThroughItsNormalEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (chdir(ROZEVA_SOURCE_DIR "/assets") != 0) std::exit(3);
        // No OpenGL library: no pixel format can be found.
        setenv("SDL_VIDEO_GL_DRIVER", "/nonexistent/libGL.so.1", 1);
        setenv("SDL_OPENGL_LIBRARY", "/nonexistent/libGL.so.1", 1);
        testing_support::ScriptedDemoPlatform scripted;
        platform::ScriptedServices& services = scripted.services;
        services.echoToStderr = true;
        platform::RecordingMusicPlayer& player = scripted.player;

        auto* demo = new testing_support::RecordingDemo(DisplaySettings{640, 480, 16, false});
        if (platform::HasCurrentGlContext()) std::exit(4);
        demo->Init();  // textures and font with no context, then the music
        std::fprintf(stderr, "started: %s, %s, %zu boxes\n", player.calls.back().c_str(),
                     demo->cube.images[0] != nullptr ? "images loaded" : "no images", services.shown.size());
        demo->Render();  // a frame without a context draws nothing and harms nothing
        // The entry point's own run: Init, the loop up to the posted quit,
        // Shutdown, deletion.
        const int code = RunApplication(demo);
        std::fprintf(stderr, "ended with %d\n", code);
        std::exit(code);
      },
      ::testing::ExitedWithCode(0),
      "Error: Can't Find A Suitable PixelFormat.\n"
      "started: PlaySong, images loaded, 1 boxes\n"
      ".*ended with 0");
}

}  // namespace
