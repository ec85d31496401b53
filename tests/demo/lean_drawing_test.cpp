// Lean drawing (the default) against plain drawing: the same pictures of
// every scene, byte for byte, at a wide and a 4:3 size, while the lean
// frames really do leave blending and the depth test out where they can.

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "demo/cube_demo.h"
#include "capture/fill_comparison.h"

namespace {

constexpr int kFramesPerScene = 2;
constexpr int kLastOrder = 15;

capture::FillComparison* comparison = nullptr;

// One demo serves the whole file, as a process has one.
class ComparisonEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(chdir(ROZEVA_SOURCE_DIR "/assets"), 0);
    comparison = new capture::FillComparison;
    std::string error;
    ASSERT_TRUE(comparison->Open(&error)) << error;
  }
  void TearDown() override { delete comparison; }
};
testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new ComparisonEnvironment);

struct SizeCase {
  int width;
  int height;
};

class LeanDrawingAtSize : public testing::TestWithParam<SizeCase> {};

TEST_P(LeanDrawingAtSize, EveryPictureIsThePlainOneByteForByte) {
  const std::vector<capture::SampleFrame> frames = capture::SampleFrames(kFramesPerScene);
  const std::vector<capture::FrameOutcome> outcomes =
      comparison->Compare(frames, GetParam().width, GetParam().height);
  ASSERT_EQ(outcomes.size(), frames.size());

  std::map<int, long long> litByOrder;
  for (const capture::FrameOutcome& o : outcomes) {
    EXPECT_EQ(o.differingPixels, 0) << "order " << o.frame.order << ", tick " << o.frame.tick
                                    << ", frame " << o.frame.frameCount;
    litByOrder[o.frame.order] += o.litPixels;
  }
  // Every scene was drawn, so an empty picture cannot pass for a match; the
  // last order alone leaves the frame black.
  for (int order = -1; order <= 16; ++order) {
    SCOPED_TRACE("order " + std::to_string(order));
    ASSERT_EQ(litByOrder.count(order), 1u);
    if (order == kLastOrder) {
      EXPECT_EQ(litByOrder[order], 0);
    } else {
      EXPECT_GT(litByOrder[order], 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LeanDrawingAtSize,
                         testing::Values(SizeCase{640, 360}, SizeCase{800, 600}),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

struct FillCase {
  int order;
  GLubyte carriedAlpha;  // of the colour left by the frame before
  bool blend;            // what a lean frame of the scene keeps on
  bool depthTest;
};

// Which work a lean frame leaves out, scene by scene; a plain frame keeps
// both on whatever the scene.
TEST(LeanDrawing, OnlyOpaqueColoursSkipBlendingAndOnlyLoneCubesSkipTheDepthTest) {
  const FillCase cases[] = {
      {0, 255, true, true},   {2, 255, true, true},  {4, 127, false, false},
      {6, 127, false, true},  {8, 255, false, false}, {8, 127, true, false},
      {10, 255, true, true},  {12, 255, true, true}, {14, 255, true, true},
      {1, 255, false, true},  {1, 127, true, true},  {4, 255, false, false},
  };
  CubeDemo& demo = comparison->demo();
  ASSERT_FALSE(comparison->Compare({{4, 1000, 60}}, 320, 180).empty());  // a picture to draw into
  EXPECT_FALSE(demo.PlainDrawing());  // the default
  for (bool plain : {false, true}) {
    demo.SetPlainDrawing(plain);
    for (const FillCase& c : cases) {
      SCOPED_TRACE("order " + std::to_string(c.order) + ", carried alpha " +
                   std::to_string(c.carriedAlpha) + (plain ? ", plain" : ", lean"));
      glColor4ub(255, 255, 255, c.carriedAlpha);
      comparison->Draw({c.order, 40000, 2401});
      EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, plain || c.blend);
      EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, plain || c.depthTest);
    }
  }
  demo.SetPlainDrawing(false);
}

}  // namespace
