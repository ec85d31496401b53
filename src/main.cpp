#include "demo/cube_demo.h"
#include "frame/entry_point.h"

int main() {
  return RunEntryPoint(
      [](const DisplaySettings& settings) -> GlWindow* { return new CubeDemo(settings); });
}
