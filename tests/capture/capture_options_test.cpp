// The command line of rozeva-capture and the virtual clock it runs on.

#include "capture/capture_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/frame_clock.h"

namespace {

using capture::CaptureMode;
using capture::CaptureOptions;
using stage::FrameClock;
using capture::ParseCaptureOptions;

// Puts the program name in front as argv[0], so each test lists only its options; args outlives
// the call, so its data stays valid while ParseCaptureOptions reads it.
capture::ParsedOptions Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "rozeva-capture");
  return ParseCaptureOptions(static_cast<int>(args.size()), args.data());
}

// An empty command line must parse with an empty error, and toSeconds must stay unset rather than
// hold a number.
TEST(CaptureOptions, DefaultsAreTheProgramsWindowAtSixtyFrames) {
  const auto parsed = Parse({});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.mode, CaptureMode::Video);
  EXPECT_EQ(parsed.options.fps, 60);
  EXPECT_EQ(parsed.options.width, 1280);
  EXPECT_EQ(parsed.options.height, 720);
  EXPECT_FALSE(parsed.options.toSeconds.has_value());
  EXPECT_FALSE(parsed.options.pngFrames);
  EXPECT_EQ(parsed.options.preset, "");  // the encoder's default
}

// Both "--name value" and "--name=value" forms are mixed in one command line, so the parser must
// take either form for any option, in any order.
TEST(CaptureOptions, ValuesAfterASpaceOrAnEqualsSign) {
  const auto parsed = Parse({"--fps=25", "--size", "640x360", "--from", "1.5", "--to=3", "--png",
                             "--out", "x", "--assets=a", "--preset", "slow"});
  ASSERT_EQ(parsed.error, "");
  const CaptureOptions& o = parsed.options;
  EXPECT_EQ(o.fps, 25);
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 360);
  EXPECT_DOUBLE_EQ(o.fromSeconds, 1.5);
  EXPECT_DOUBLE_EQ(*o.toSeconds, 3.0);
  EXPECT_TRUE(o.pngFrames);
  EXPECT_EQ(o.out, "x");
  EXPECT_EQ(o.assets, "a");
  EXPECT_EQ(o.preset, "slow");
}

// These are the extremes of each part: order -1, tick 4294967295 (the largest 32-bit unsigned
// value) and count INT32_MIN all parse. --warmup is accepted here because --frame is present,
// unlike the "--frame only" row below.
TEST(CaptureOptions, FrameTakesOrderTickAndCountOverTheirWholeRanges) {
  const auto parsed = Parse({"--frame", "-1:4294967295:-2147483648", "--warmup", "3"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.mode, CaptureMode::SingleFrame);
  EXPECT_EQ(parsed.options.order, -1);
  EXPECT_EQ(parsed.options.tick, 4294967295u);
  EXPECT_EQ(parsed.options.frameCount, INT32_MIN);
  EXPECT_EQ(parsed.options.warmupFrames, 3);
}

// --help or --version settles the mode before the invalid "--fps 0" after it is checked, so that
// value raises no error.
TEST(CaptureOptions, HelpAndVersionWinOverEverythingAfterThem) {
  EXPECT_EQ(Parse({"--help", "--fps", "0"}).options.mode, CaptureMode::Help);
  EXPECT_EQ(Parse({"--version", "--fps", "0"}).options.mode, CaptureMode::Version);
}

// Each row pairs a bad command line with text its error must contain; the rows cover out-of-range,
// malformed, missing and conflicting values.
TEST(CaptureOptions, BadValuesAreNamedInOneLine) {
  const struct {
    std::vector<const char*> args;
    const char* mentions;
  } cases[] = {
      {{"--fps", "0"}, "--fps"},
      {{"--fps", "241"}, "--fps"},
      {{"--fps", "30.5"}, "--fps"},
      {{"--fps", "+30"}, "--fps"},
      {{"--fps"}, "needs a value"},
      {{"--size", "10x"}, "--size"},
      {{"--size", "x10"}, "--size"},
      {{"--size", "0x10"}, "--size"},
      {{"--size", "8193x10"}, "--size"},
      {{"--size", "10 x10"}, "--size"},
      {{"--from", "-1"}, "--from"},
      {{"--from", "nan"}, "--from"},
      {{"--to", "0"}, "--to"},
      {{"--to", "inf"}, "--to"},
      {{"--from", "3", "--to", "2"}, "later than --from"},
      {{"--frame", "2:100"}, "--frame"},
      {{"--frame", "2:-1:1"}, "--frame"},
      {{"--frame", "2:4294967296:1"}, "--frame"},
      {{"--frame", "2:1:1x"}, "--frame"},
      {{"--frame", "2:1:1", "--to", "3"}, "do not apply to --frame"},
      {{"--frame", "2:1:1", "--preset", "fast"}, "do not apply to --frame"},
      {{"--preset", "quick"}, "--preset"},
      {{"--preset", "Medium"}, "--preset"},
      {{"--warmup", "2"}, "--frame only"},
      {{"--out", ""}, "--out"},
      {{"--speed", "2"}, "unknown option '--speed'"},
      {{"movie.mp4"}, "unknown option"},
  };
  for (const auto& c : cases) {
    const auto parsed = Parse(c.args);
    EXPECT_NE(parsed.error.find(c.mentions), std::string::npos)
        << c.args[0] << ": " << parsed.error;
    // An error with no newline is a single line, as a message printed after the program's name
    // needs.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
  }
}

// At 60 fps, frame 1 is 1000/60 = 16.67 ms, which becomes 17, and 44100/60 = 735 samples exactly.
// At 24 fps, frame 3 is 3 * 44100 / 24 = 5512.5 samples, which becomes 5513, so a half rounds up.
TEST(FrameClock, TicksAndSamplesRoundToTheNearestAndStartAtZero) {
  const struct {
    int fps;
    std::int64_t frame;
    std::uint32_t tick;
    std::int64_t sample;  // at 44.1 kHz
  } cases[] = {
      {60, 0, 0, 0},         {60, 1, 17, 735},         {60, 2, 33, 1470},
      {60, 3, 50, 2205},     {24, 1, 42, 1838},        {24, 3, 125, 5513},
      {10, 30, 3000, 132300}, {60, 7200, 120000, 5292000},
  };
  for (const auto& c : cases) {
    const FrameClock clock{c.fps};
    EXPECT_EQ(clock.TickAt(c.frame), c.tick) << c.fps << " fps, frame " << c.frame;
    EXPECT_EQ(clock.SampleAt(c.frame, 44100), c.sample) << c.fps << " fps, frame " << c.frame;
  }
}

// At 1 fps, frame 4294968 is 4294968000 ms, past 2^32, so only the low 32 bits survive and the
// tick is 704.
TEST(FrameClock, TheTickWrapsLikeThe32BitCounter) {
  const FrameClock clock{1};
  EXPECT_EQ(clock.TickAt(4294968), 704u);  // 4294968000 ms, 2^32 + 704
}

// 0.31 s at 10 fps is 3.1 frames, which rounds up to frame 4, while 0.3 s must still give frame 3,
// so a value a hair above a whole frame is not rounded up.
TEST(FrameClock, ACaptureStartsAtTheFirstFrameAtOrAfterItsTime) {
  const FrameClock clock{10};
  EXPECT_EQ(clock.FirstFrameFrom(0.0), 0);
  EXPECT_EQ(clock.FirstFrameFrom(0.3), 3);  // 0.3 * 10 is a hair above 3
  EXPECT_EQ(clock.FirstFrameFrom(0.31), 4);
  EXPECT_EQ(FrameClock{60}.FirstFrameFrom(1.0), 60);
}

}  // namespace
