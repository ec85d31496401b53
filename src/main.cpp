#include <cstdio>

#include "demo/command_line.h"
#include "demo/cube_demo.h"
#include "demo/demo_files.h"
#include "frame/entry_point.h"
#include "platform/files/data_folder.h"

int main(int argc, char** argv) {
  if (const auto answered = AnswerCommandLine(argc, argv, stdout, stderr)) return *answered;
  files::EnterDataFolder(DemoFileNames());
  return RunEntryPoint(
      [](const DisplaySettings& settings) -> GlWindow* { return CubeDemo::Create(settings); });
}
