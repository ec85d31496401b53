// The page's program: the demo as the desktop plays it, or, when the page
// asks for it with arguments, one frame or a measured run of one scene
// (frame_page.h). The page has made its data files the working folder.

#include <cstdio>

#include "browser/frame_page.h"
#include "demo/cube_demo.h"
#include "frame/entry_point.h"
#include "frame/renderer_start.h"
#include "gl/renderer.h"
#include "platform/window/browser/program_end.h"

int main(int argc, char** argv) {
  // The page draws through the layer alone, on WebGL.
  StartRenderer(gl::CurrentRenderer());
  FramePageRequest request;
  std::string error;
  if (!ParseFramePageArguments(argc, argv, &request, &error)) {
    std::fprintf(stderr, "rozeva: %s\n", error.c_str());
    return 2;
  }
  if (request.mode != FramePageMode::None) platform::EndProgram(RunFramePage(request));
  // Ended through exit(), not a return: after the frames that handed
  // control back to the page, only exit() still reaches the page's end.
  platform::EndProgram(RunEntryPoint(
      [](const DisplaySettings& settings) -> GlWindow* { return CubeDemo::Create(settings); }));
}
