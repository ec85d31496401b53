// compare_renderers run as a maintainer runs it, on one frame of every
// scene: the shader renderer passes, and a renderer that drops the
// specular term is caught, scene by scene.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct ToolRun {
  int exitCode;
  std::string out;
};

ToolRun Compare(const std::string& extra) {
  const std::string command = std::string("cd '") + ROZEVA_SOURCE_DIR + "/assets' && '" +
                              ROZEVA_BINARY_DIR + "/compare_renderers' " + extra + " 1 640x360";
  ToolRun run{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool RowDiffers(const std::string& out, const std::string& row) {
  const size_t at = out.find("640x360    " + row + " ");
  if (at == std::string::npos) return false;
  const size_t end = out.find('\n', at);
  return out.substr(at, end - at).find("DIFFERENT") != std::string::npos;
}

TEST(RendererComparison, ShaderFramesMatchTheFixedFunctionAndADroppedSpecularIsCaught) {
  const ToolRun clean = Compare("");
  EXPECT_EQ(clean.exitCode, 0) << clean.out;
  EXPECT_NE(clean.out.find("same pictures"), std::string::npos) << clean.out;

  const ToolRun broken = Compare("--fault no-specular");
  EXPECT_EQ(broken.exitCode, 1) << broken.out;
  // The lit red text and the textured cube both lose their highlights; the
  // last order draws nothing and stays the same.
  for (const char* row : {"scene 6", "scene 4", "scene changes"})
    EXPECT_TRUE(RowDiffers(broken.out, row)) << row << "\n" << broken.out;
  EXPECT_FALSE(RowDiffers(broken.out, "order 15")) << broken.out;
}

}  // namespace
