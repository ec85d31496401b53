#include <cstdio>
#include <cstdlib>

#include "demo/command_line.h"
#include "demo/cube_demo.h"
#include "demo/demo_files.h"
#include "frame/entry_point.h"
#include "gl/renderer.h"
#include "platform/files/data_folder.h"

int main(int argc, char** argv) {
  if (const auto answered = AnswerCommandLine(argc, argv, stdout, stderr)) return *answered;
  if (const char* name = std::getenv(gl::kRendererVariable); name != nullptr && *name != '\0') {
    const auto renderer = gl::RendererNamed(name);
    if (!renderer) {
      std::fprintf(stderr, "rozeva: %s must be fixed or shaders\n", gl::kRendererVariable);
      return 2;
    }
    gl::UseRenderer(*renderer);
  }
  files::EnterDataFolder(DemoFileNames());
  return RunEntryPoint(
      [](const DisplaySettings& settings) -> GlWindow* { return CubeDemo::Create(settings); });
}
