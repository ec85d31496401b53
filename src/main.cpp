#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "demo/command_line.h"
#include "demo/cube_demo.h"
#include "demo/demo_files.h"
#include "frame/entry_point.h"
#include "frame/renderer_start.h"
#include "gl/renderer.h"
#include "platform/files/data_folder.h"
#include "platform/window/display_available.h"

namespace {
constexpr int kExitNoDisplay = 1;
}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = AnswerCommandLine(argc, argv, stdout, stderr)) return *answered;
  std::optional<gl::Renderer> renderer = gl::CurrentRenderer();
  if (const char* name = std::getenv(gl::kRendererVariable); name != nullptr && *name != '\0') {
    renderer = gl::RendererNamed(name);
    if (!renderer) {
      std::fprintf(stderr, "rozeva: %s must be fixed or shaders\n", gl::kRendererVariable);
      return 2;
    }
  }
  StartRenderer(*renderer);
  // Without X nothing can ask, show or draw: one line instead of the setup
  // dialog's defaults taken and a box's question answered on standard error.
  if (const std::string problem = platform::XDisplayProblem(); !problem.empty()) {
    std::fprintf(stderr, "rozeva: %s\n", problem.c_str());
    return kExitNoDisplay;
  }
  files::EnterDataFolder(DemoFileNames());
  return RunEntryPoint(
      [](const DisplaySettings& settings) -> GlWindow* { return CubeDemo::Create(settings); });
}
