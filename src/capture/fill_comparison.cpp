/*
 * Builds the list of sample frames and runs the plain-against-lean comparison on one shared
 * DemoStage. SampleFrames spreads ticks over every order, then adds the last order, orders past it
 * and scene jumps. Compare draws the whole list twice: the plain pass keeps every picture in one
 * buffer, and the lean pass compares each of its pictures with the stored one. Open must succeed
 * first, and Compare resizes the stage, so a later Draw draws at the last compared size.
 */
#include "capture/fill_comparison.h"

#include <GL/gl.h>

#include <algorithm>

#include "demo/cube_demo.h"

namespace capture {
namespace {

constexpr std::uint32_t kOrderMs = 8000;  // every order of the module lasts 8 s
constexpr std::uint32_t kFramesPerSecond = 60;
constexpr int kLastOrder = 15;
constexpr int kBeyondOrders[] = {kLastOrder, 16, -1};
// Jumps between scenes, each pair drawn one after the other.
constexpr int kJumps[][2] = {{12, 8}, {4, 1}, {15, 4}, {2, 8}, {8, 12}, {6, 4}, {10, 8}, {4, 6}};

// The picture the stage opens with; every comparison sets its own size.
constexpr int kFirstWidth = 320;
constexpr int kFirstHeight = 180;
constexpr int kRgbBytes = 3;

SampleFrame FrameAt(int order, std::uint32_t tick) {
  // Frames are counted from 1 at 60 per second; for example, tick 4000 gives 4000*60/1000+1 = 241.
  return {order, tick, static_cast<std::int32_t>(tick * kFramesPerSecond / 1000 + 1)};
}

// `count` ticks spread over the order's 8 s, none on its edges.
void AddOrder(int order, int count, std::uint32_t orderStart, std::vector<SampleFrame>& out) {
  // Each tick is the midpoint of one of `count` equal slices; with count 2 and start 8000, the
  // ticks are 10000 and 14000.
  for (int i = 0; i < count; ++i)
    out.push_back(FrameAt(order, orderStart + kOrderMs * (2 * i + 1) / (2 * count)));
}

}  // namespace

std::vector<SampleFrame> SampleFrames(int framesPerScene) {
  std::vector<SampleFrame> frames;
  for (int order = 0; order < kLastOrder; ++order)
    AddOrder(order, framesPerScene, kOrderMs * static_cast<std::uint32_t>(order), frames);
  // One frame each for order 15, order 16 and order -1, all at 120000 ms, where order 15 starts.
  for (int order : kBeyondOrders) AddOrder(order, 1, kOrderMs * kLastOrder, frames);
  // The tick grows by 977 before each frame, so the first jump draws order 12 at 2211 and order 8
  // at 3188.
  std::uint32_t tick = 1234;
  for (const auto& jump : kJumps) {
    for (int order : jump) frames.push_back(FrameAt(order, tick += 977));
  }
  return frames;
}

bool FillComparison::Open(std::string* error) {
  return stage_.Open(kFirstWidth, kFirstHeight, error);
}

void FillComparison::Draw(const SampleFrame& frame) {
  stage_.Draw(frame.order, frame.tick, frame.frameCount);
}

std::vector<FrameOutcome> FillComparison::Compare(const std::vector<SampleFrame>& frames, int width,
                                                  int height) {
  std::string error;
  // The reason for a failed resize is dropped; the caller sees only the empty result.
  if (!stage_.SetSize(width, height, &error)) return {};
  CubeDemo& drawn = demo();

  // For example, 320x180 gives 172800 bytes.
  const std::size_t frameBytes = static_cast<std::size_t>(width) * height * kRgbBytes;
  // Every plain picture is kept until the lean pass, so this takes frames.size() times frameBytes.
  std::vector<std::uint8_t> plain(frames.size() * frameBytes);
  std::vector<std::uint8_t> picture;
  std::vector<FrameOutcome> outcomes(frames.size());
  for (bool plainPass : {true, false}) {
    drawn.SetPlainDrawing(plainPass);
    // Both runs start from the colour a fresh context has.
    glColor4ub(255, 255, 255, 255);
    for (std::size_t i = 0; i < frames.size(); ++i) {
      Draw(frames[i]);
      stage_.ReadBack(&picture);
      if (plainPass) {
        std::copy(picture.begin(), picture.end(), plain.begin() + i * frameBytes);
        continue;
      }
      const std::uint8_t* expected = plain.data() + i * frameBytes;
      FrameOutcome& outcome = outcomes[i];
      outcome.frame = frames[i];
      for (std::size_t p = 0; p < frameBytes; p += kRgbBytes) {
        const std::uint8_t* a = expected + p;
        const std::uint8_t* b = picture.data() + p;
        // A pixel differs when any one of its channels differs.
        outcome.differingPixels += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
        outcome.litPixels += (a[0] | a[1] | a[2]) != 0;
      }
    }
  }
  // Leaves the demo drawing lean, its default, whichever pass ran last.
  drawn.SetPlainDrawing(false);
  return outcomes;
}

}  // namespace capture
