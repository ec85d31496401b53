// Proves that the demo's lean drawing gives the very pixels of plain
// drawing: a fixed run of frames of every scene, drawn offscreen at several
// sizes both ways and compared byte for byte. Prints, per size and scene,
// the frames compared and the pixels that differ, and the time each way
// took. Exit code 0 when every picture is the same, 1 when one differs,
// 2 when it cannot draw.
//
//   cd assets && xvfb-run -a ../build/compare_fill_paths [frames per scene] [WxH ...]
//   (default: 4 frames per scene at 640x360 1024x768 1280x720)

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "capture/fill_comparison.h"

namespace {

constexpr int kDefaultFramesPerScene = 4;
struct Size {
  int width;
  int height;
};
// Wide and 4:3 (the 16:9 box with black bars above and below).
const std::vector<Size> kDefaultSizes = {{640, 360}, {1024, 768}, {1280, 720}};

bool ParseSize(const char* text, Size* size) {
  char x = 0;
  return std::sscanf(text, "%d%c%d", &size->width, &x, &size->height) == 3 && x == 'x' &&
         size->width > 0 && size->height > 0;
}

}  // namespace

int main(int argc, char** argv) {
  int framesPerScene = kDefaultFramesPerScene;
  std::vector<Size> sizes;
  for (int i = 1; i < argc; ++i) {
    Size size{};
    if (ParseSize(argv[i], &size)) {
      sizes.push_back(size);
    } else if (std::atoi(argv[i]) > 0) {
      framesPerScene = std::atoi(argv[i]);
    } else {
      std::fprintf(stderr, "usage: %s [frames per scene] [WxH ...]\n", argv[0]);
      return 2;
    }
  }
  if (sizes.empty()) sizes = kDefaultSizes;

  capture::FillComparison comparison;
  std::string error;
  if (!comparison.Open(&error)) {
    std::fprintf(stderr, "compare_fill_paths: %s\n", error.c_str());
    return 2;
  }
  const std::vector<capture::SampleFrame> frames = capture::SampleFrames(framesPerScene);
  bool allSame = true;
  for (const Size& size : sizes) {
    const std::vector<capture::FrameOutcome> outcomes =
        comparison.Compare(frames, size.width, size.height);
    if (outcomes.empty()) {
      std::fprintf(stderr, "compare_fill_paths: cannot draw at %dx%d\n", size.width, size.height);
      return 2;
    }
    struct Tally {
      int frames = 0;
      long long differing = 0;
      long long litMin = -1;
    };
    std::map<int, Tally> byOrder;
    for (const capture::FrameOutcome& o : outcomes) {
      Tally& t = byOrder[o.frame.order];
      ++t.frames;
      t.differing += o.differingPixels;
      if (t.litMin < 0 || o.litPixels < t.litMin) t.litMin = o.litPixels;
      if (o.differingPixels != 0) {
        allSame = false;
        std::printf("  DIFFERS: order %d, tick %u, frame %d: %lld pixels\n", o.frame.order,
                    o.frame.tick, o.frame.frameCount, static_cast<long long>(o.differingPixels));
      }
    }
    std::printf("%dx%d: %zu frames, plain against lean\n", size.width, size.height, outcomes.size());
    std::printf("  order  frames  differing pixels  fewest lit pixels\n");
    for (const auto& [order, t] : byOrder)
      std::printf("  %5d  %6d  %16lld  %17lld\n", order, t.frames, t.differing, t.litMin);
  }
  std::printf("%s\n", allSame ? "every picture is the same, byte for byte"
                              : "SOME PICTURES DIFFER");
  return allSame ? 0 : 1;
}
