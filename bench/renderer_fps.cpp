// Frames per second of every scene through the shader renderer (our
// OpenGL 1.1 layer on OpenGL ES 2.0) against the fixed-function path, at
// 640x480 and 1280x720, drawn offscreen as a capture draws them. The two
// renderers need contexts of different kinds, so each round runs one child
// process per renderer and size, one after the other, fixed and shaders
// interleaved round by round; min, median and max of the rounds are shown,
// and shaders against fixed as the ratio of the medians.
//
// Processor time per frame: "all" is the whole process, llvmpipe's
// rasterizing threads included (the work a frame takes, whatever else the
// machine runs; on a busy machine fps tell less); "main" is the drawing
// thread (the scene code, the GL front end, and for shaders the layer);
// "layer" is the layer's own part of it, the drawing thread's time less
// what it spent inside ES calls.
//
//   cd assets && xvfb-run -a ../build/renderer_fps [seconds per scene and round]

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "capture/demo_stage.h"
#include "frame/renderer_start.h"
#include "gl/layer.h"
#include "gl/renderer.h"
#include "processor_time.h"

namespace {

constexpr double kDefaultSecondsPerScene = 0.3;
constexpr int kRounds = 5;
constexpr std::uint32_t kOrderMs = 8000;
constexpr std::uint32_t kFrameMs = 16;  // the ticks advance at about 60 frames a second

struct Scene {
  int order;
  const char* what;
};
constexpr Scene kScenes[] = {
    {0, "title text"},        {2, "text + lone cube"},   {4, "tumbling cube"},
    {5, "formation"},         {6, "red text"},           {8, "turntable cube"},
    {10, "two text lines"},   {12, "credit + formation"}, {14, "credit + formation"},
};
struct Size {
  int width;
  int height;
};
constexpr Size kSizes[] = {{640, 480}, {1280, 720}};
constexpr const char* kRenderers[] = {"fixed", "shaders"};

double WallSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

// The child: every scene for `seconds`, one line each:
// "ORDER FPS ALL_CPU_MS MAIN_CPU_MS LAYER_CPU_MS".
int Child(const char* renderer, int width, int height, double seconds) {
  StartRenderer(*gl::RendererNamed(renderer));
  capture::DemoStage stage;
  std::string error;
  if (!stage.Open(width, height, &error)) {
    std::fprintf(stderr, "renderer_fps: %s\n", error.c_str());
    return 2;
  }
  for (const Scene& scene : kScenes) {
    std::uint32_t tick = kOrderMs * static_cast<std::uint32_t>(scene.order) + kOrderMs / 4;
    gl11::TakeCounts();
    int frames = 0;
    const double cpuStart = ThreadCpuMs();
    const double processStart = ProcessCpuMs();
    const double start = WallSeconds();
    double now;
    do {
      stage.Draw(scene.order, tick, static_cast<std::int32_t>(tick / kFrameMs));
      tick += kFrameMs;
      ++frames;
      now = WallSeconds();
    } while (now - start < seconds);
    const double mainMs = (ThreadCpuMs() - cpuStart) / frames;
    const double allMs = (ProcessCpuMs() - processStart) / frames;
    const double esMs = gl11::TakeCounts().esCpuSeconds * 1e3 / frames;
    const bool shaders = std::strcmp(renderer, "shaders") == 0;
    std::printf("%d %.3f %.4f %.4f %.4f\n", scene.order, frames / (now - start), allMs, mainMs,
                shaders ? mainMs - esMs : 0.0);
  }
  return 0;
}

struct Samples {
  std::vector<double> fps, allMs, mainMs, layerMs;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

bool RunChild(const char* self, const char* renderer, const Size& size, double seconds,
              std::map<int, Samples>* out) {
  const std::string command = std::string("'") + self + "' --child " + renderer + " " +
                              std::to_string(size.width) + " " + std::to_string(size.height) + " " +
                              std::to_string(seconds);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  int order;
  double fps, allMs, mainMs, layerMs;
  while (std::fscanf(pipe, "%d %lf %lf %lf %lf", &order, &fps, &allMs, &mainMs, &layerMs) == 5) {
    Samples& s = (*out)[order];
    s.fps.push_back(fps);
    s.allMs.push_back(allMs);
    s.mainMs.push_back(mainMs);
    s.layerMs.push_back(layerMs);
  }
  const int status = pclose(pipe);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "--child") == 0)
    return Child(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atof(argv[5]));
  const double seconds = argc > 1 ? std::atof(argv[1]) : kDefaultSecondsPerScene;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: %s [seconds per scene and round]\n", argv[0]);
    return 2;
  }
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 2;
  // [size][renderer] -> per scene
  std::map<int, Samples> results[std::size(kSizes)][std::size(kRenderers)];
  for (int round = 0; round < kRounds; ++round)
    for (size_t s = 0; s < std::size(kSizes); ++s)
      for (size_t r = 0; r < std::size(kRenderers); ++r)
        if (!RunChild(self, kRenderers[r], kSizes[s], seconds, &results[s][r])) {
          std::fprintf(stderr, "renderer_fps: the %s renderer could not draw\n", kRenderers[r]);
          return 2;
        }
  std::printf("%d rounds of %.2f s per scene; fps min/median/max; processor ms per frame (medians)\n",
              kRounds, seconds);
  std::printf("%-9s %-20s %-16s %-16s %6s %7s %7s %7s %7s %7s\n", "size", "scene", "fixed fps",
              "shaders fps", "ratio", "all fx", "all sh", "main fx", "main sh", "layer");
  bool allFast = true;
  for (size_t s = 0; s < std::size(kSizes); ++s) {
    for (const Scene& scene : kScenes) {
      const Samples& f = results[s][0][scene.order];
      const Samples& h = results[s][1][scene.order];
      const auto range = [](const std::vector<double>& v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f/%.0f/%.0f", *std::min_element(v.begin(), v.end()),
                      Median(v), *std::max_element(v.begin(), v.end()));
        return std::string(text);
      };
      const double ratio = Median(h.fps) / Median(f.fps);
      allFast = allFast && ratio >= 0.9;
      std::printf("%4dx%-4d %-20s %-16s %-16s %6.2f %7.3f %7.3f %7.3f %7.3f %7.3f\n",
                  kSizes[s].width, kSizes[s].height, scene.what, range(f.fps).c_str(),
                  range(h.fps).c_str(), ratio, Median(f.allMs), Median(h.allMs), Median(f.mainMs),
                  Median(h.mainMs), Median(h.layerMs));
    }
  }
  std::printf("%s\n", allFast ? "shaders at least 0.9 of fixed on every scene"
                              : "shaders below 0.9 of fixed on some scene");
  return 0;
}
