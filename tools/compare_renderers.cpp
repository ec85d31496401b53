// Proves that the shader renderer (our OpenGL 1.1 layer on OpenGL ES 2.0)
// draws the pictures of the fixed-function path: frames of every scene,
// the last order and orders past it, and jumps between scenes, drawn
// offscreen at several sizes by each renderer in a process of its own and
// compared pixel by pixel. Prints per size and scene the share of pixels
// within +-2 on every channel, the share more than 16 away (worst frame)
// and the largest difference.
//
// Passes (exit 0) when every frame has at least 99.9 % of its pixels
// within +-2 and at most 0.02 % more than 16 away; 1 when a frame does
// not; 2 when it cannot draw. `--fault NAME` hands the shader renderer a
// deliberate fault (ROZEVA_GL_FAULT, e.g. no-specular) to show the check
// failing.
//
//   cd assets && xvfb-run -a ../build/compare_renderers [--fault NAME] [frames per scene] [WxH ...]
//   (default: 2 frames per scene at 640x360 and 1280x720)

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture/demo_stage.h"
#include "capture/fill_comparison.h"
#include "frame/renderer_start.h"
#include "gl/gl_calls.h"
#include "gl/renderer.h"

namespace {

constexpr int kDefaultFramesPerScene = 2;
constexpr int kSceneCount = 15;  // orders 0 to 14 have scenes
constexpr int kBeyondCount = 3;  // orders 15, 16, -1
constexpr int kNear = 2;         // channel difference still counted as the same
constexpr int kFar = 16;         // channel difference that marks a wrong pixel
constexpr double kMinNearShare = 99.9;  // % of pixels of every frame
constexpr double kMaxFarShare = 0.02;   // % of pixels of every frame
constexpr int kRgbBytes = 3;
constexpr const char* kFaultVariable = "ROZEVA_GL_FAULT";

struct Size {
  int width;
  int height;
};
const std::vector<Size> kDefaultSizes = {{640, 360}, {1280, 720}};

bool ParseSize(const char* text, Size* size) {
  char x = 0;
  return std::sscanf(text, "%d%c%d", &size->width, &x, &size->height) == 3 && x == 'x' &&
         size->width > 0 && size->height > 0;
}

std::string PicturesPath(const std::string& folder, const char* renderer, const Size& s) {
  return folder + "/" + renderer + "-" + std::to_string(s.width) + "x" + std::to_string(s.height);
}

// The child: draws every frame at every size with one renderer and writes
// the pictures, one file per size.
int Render(const char* rendererName, int framesPerScene, const std::vector<Size>& sizes,
           const std::string& folder) {
  StartRenderer(*gl::RendererNamed(rendererName));
  capture::DemoStage stage;
  std::string error;
  if (!stage.Open(sizes[0].width, sizes[0].height, &error)) {
    std::fprintf(stderr, "compare_renderers: %s\n", error.c_str());
    return 2;
  }
  const std::vector<capture::SampleFrame> frames = capture::SampleFrames(framesPerScene);
  std::vector<std::uint8_t> picture;
  for (const Size& size : sizes) {
    if (!stage.SetSize(size.width, size.height, &error)) {
      std::fprintf(stderr, "compare_renderers: %s\n", error.c_str());
      return 2;
    }
    // Each size starts from the colour a fresh context has.
    glColor4ub(255, 255, 255, 255);
    std::ofstream out(PicturesPath(folder, rendererName, size), std::ios::binary);
    for (const capture::SampleFrame& f : frames) {
      stage.Draw(f.order, f.tick, f.frameCount);
      stage.ReadBack(&picture);
      out.write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
    }
    if (!out) return 2;
  }
  return 0;
}

bool RunChild(const char* self, const char* renderer, int framesPerScene,
              const std::vector<Size>& sizes, const std::string& folder, const char* fault) {
  std::vector<std::string> args = {self, "--render", renderer, std::to_string(framesPerScene), folder};
  for (const Size& s : sizes) args.push_back(std::to_string(s.width) + "x" + std::to_string(s.height));
  const pid_t pid = fork();
  if (pid == 0) {
    if (fault != nullptr) {
      setenv(kFaultVariable, fault, 1);
    } else {
      unsetenv(kFaultVariable);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Row {
  std::string name;
  int frames = 0;
  double worstNear = 100.0;  // % within +-2, lowest over the frames
  double worstFar = 0.0;     // % more than 16 away, highest
  int largest = 0;
};

std::string RowName(size_t index, int framesPerScene) {
  const size_t scenes = static_cast<size_t>(kSceneCount * framesPerScene);
  if (index < scenes) return "scene " + std::to_string(index / framesPerScene);
  static const char* kBeyond[kBeyondCount] = {"order 15", "order 16", "order -1"};
  if (index < scenes + kBeyondCount) return kBeyond[index - scenes];
  return "scene changes";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "--render") == 0) {
    std::vector<Size> sizes;
    for (int i = 5; i < argc; ++i) {
      Size s{};
      if (!ParseSize(argv[i], &s)) return 2;
      sizes.push_back(s);
    }
    return Render(argv[2], std::atoi(argv[3]), sizes, argv[4]);
  }

  int framesPerScene = kDefaultFramesPerScene;
  const char* fault = nullptr;
  std::vector<Size> sizes;
  for (int i = 1; i < argc; ++i) {
    Size size{};
    if (std::strcmp(argv[i], "--fault") == 0 && i + 1 < argc) {
      fault = argv[++i];
    } else if (ParseSize(argv[i], &size)) {
      sizes.push_back(size);
    } else if (std::atoi(argv[i]) > 0) {
      framesPerScene = std::atoi(argv[i]);
    } else {
      std::fprintf(stderr, "usage: %s [--fault NAME] [frames per scene] [WxH ...]\n", argv[0]);
      return 2;
    }
  }
  if (sizes.empty()) sizes = kDefaultSizes;

  std::string folderTemplate = (std::filesystem::temp_directory_path() / "compare_renderers.XXXXXX").string();
  if (mkdtemp(folderTemplate.data()) == nullptr) return 2;
  const std::string folder = folderTemplate;
  const bool drawn = RunChild(argv[0], "fixed", framesPerScene, sizes, folder, nullptr) &&
                     RunChild(argv[0], "shaders", framesPerScene, sizes, folder, fault);
  if (!drawn) {
    std::filesystem::remove_all(folder);
    std::fprintf(stderr, "compare_renderers: a renderer could not draw\n");
    return 2;
  }

  const size_t frameCount = capture::SampleFrames(framesPerScene).size();
  bool pass = true;
  std::printf("%-10s %-14s %6s %12s %12s %8s\n", "size", "scene", "frames", "within+-2", "over 16", "largest");
  for (const Size& size : sizes) {
    const size_t pixels = static_cast<size_t>(size.width) * size.height;
    const size_t frameBytes = pixels * kRgbBytes;
    std::ifstream fixedFile(PicturesPath(folder, "fixed", size), std::ios::binary);
    std::ifstream shadersFile(PicturesPath(folder, "shaders", size), std::ios::binary);
    std::vector<std::uint8_t> a(frameBytes), b(frameBytes);
    std::vector<Row> rows;
    for (size_t i = 0; i < frameCount; ++i) {
      fixedFile.read(reinterpret_cast<char*>(a.data()), static_cast<std::streamsize>(frameBytes));
      shadersFile.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(frameBytes));
      if (!fixedFile || !shadersFile) {
        std::filesystem::remove_all(folder);
        std::fprintf(stderr, "compare_renderers: pictures missing\n");
        return 2;
      }
      size_t nearCount = 0, farCount = 0;
      int largest = 0;
      for (size_t p = 0; p < frameBytes; p += kRgbBytes) {
        int d = 0;
        for (int k = 0; k < kRgbBytes; ++k) d = std::max(d, std::abs(a[p + k] - b[p + k]));
        nearCount += d <= kNear;
        farCount += d > kFar;
        largest = std::max(largest, d);
      }
      const double nearShare = 100.0 * static_cast<double>(nearCount) / static_cast<double>(pixels);
      const double farShare = 100.0 * static_cast<double>(farCount) / static_cast<double>(pixels);
      if (nearShare < kMinNearShare || farShare > kMaxFarShare) pass = false;
      const std::string name = RowName(i, framesPerScene);
      if (rows.empty() || rows.back().name != name) rows.push_back({name});
      Row& row = rows.back();
      ++row.frames;
      row.worstNear = std::min(row.worstNear, nearShare);
      row.worstFar = std::max(row.worstFar, farShare);
      row.largest = std::max(row.largest, largest);
    }
    const std::string sizeName = std::to_string(size.width) + "x" + std::to_string(size.height);
    for (const Row& r : rows)
      std::printf("%-10s %-14s %6d %11.4f%% %11.4f%% %8d%s\n", sizeName.c_str(), r.name.c_str(),
                  r.frames, r.worstNear, r.worstFar, r.largest,
                  r.worstNear < kMinNearShare || r.worstFar > kMaxFarShare ? "  DIFFERENT" : "");
  }
  std::filesystem::remove_all(folder);
  std::printf("%s: every frame needs >= %.1f%% within +-%d and <= %.2f%% over %d\n",
              pass ? "same pictures" : "DIFFERENT pictures", kMinNearShare, kNear, kMaxFarShare, kFar);
  return pass ? 0 : 1;
}
