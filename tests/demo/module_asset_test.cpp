// The demo's music file, "ru-rudad.it": loads cleanly, and its order list
// times the scenes: orders 0..15 in turn, each long enough to be seen,
// order 15 (the end) after about two minutes, loud but never clipping and
// never silent before the end.

#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/bitmap_bytes.h"

namespace {

// Sample rate for the whole rendering; secondRms closes one second every kRate stereo frames, so
// the length of a "second" follows from this value.
constexpr int kRate = 44100;
// Frames asked for per read; a read that returns fewer than this is how Render learns that the
// song has stopped.
constexpr int kSliceFrames = 64;
constexpr int kEndOrder = 15;
constexpr double kSilentSecondDbfs = -50.0;  // RMS of one second below this is silence

const std::string kModulePath = std::string(ROZEVA_SOURCE_DIR) + "/assets/ru-rudad.it";

// Reads the whole file as bytes; if the file cannot be opened the stream yields nothing, so the
// result is an empty vector rather than an error.
std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), {});
}

// Clamps at 1e-12 so that a zero level gives -240 dB instead of minus infinity, which keeps the
// comparisons defined for silent input.
double Dbfs(double linear) { return 20.0 * std::log10(std::max(linear, 1e-12)); }

// The whole song rendered as the player renders it.
struct Rendering {
  std::vector<int> orders;         // orders in the sequence they were reached
  std::vector<double> startTimes;  // seconds at which each was reached
  double peak = 0;
  std::vector<double> secondRms;   // RMS of every whole second
  double seconds = 0;
};

Rendering Render(openmpt::module& mod) {
  // With "stop" the player stops at the end instead of looping, so reads eventually come back
  // short and the loop below terminates.
  mod.ctl_set_text("play.at_end", "stop");
  Rendering r;
  std::vector<float> slice(2 * kSliceFrames);
  long long frames = 0;
  double sumSquares = 0;
  int current = -1;
  for (;;) {
    // The return value counts stereo frames, so slice holds 2 * got interleaved floats: left,
    // right, left, right.
    const auto got = static_cast<long long>(mod.read_interleaved_stereo(kRate, kSliceFrames, slice.data()));
    for (long long i = 0; i < 2 * got; ++i) {
      const double v = slice[static_cast<size_t>(i)];
      r.peak = std::max(r.peak, std::fabs(v));
      sumSquares += v * v;
      // A second closes on the right-hand sample of its last frame; e.g. with frames 44096, i 7 is
      // frame 44096 + 3 + 1 = 44100, so the sum of 2 * 44100 squares is closed there. A trailing
      // part-second is never stored.
      if ((frames + i / 2 + 1) % kRate == 0 && i % 2 == 1) {
        r.secondRms.push_back(std::sqrt(sumSquares / (2.0 * kRate)));
        sumSquares = 0;
      }
    }
    // The final, short read does not advance frames, so seconds falls short of the true length by
    // less than one slice.
    if (got < kSliceFrames) break;
    // The order is read after the slice has played, so a change is timed at that slice's start, up
    // to 64 frames early.
    const int order = mod.get_current_order();
    if (order != current) {
      r.orders.push_back(order);
      r.startTimes.push_back(static_cast<double>(frames) / kRate);
      current = order;
    }
    frames += got;
  }
  r.seconds = static_cast<double>(frames) / kRate;
  return r;
}

class ModuleAsset : public testing::Test {
 protected:
  // Loads and renders the song once for every test in the suite; libopenmpt writes its load
  // messages to log, which the first test expects to be empty.
  static void SetUpTestSuite() {
    data_ = new std::vector<char>(ReadFile(kModulePath));
    std::ostringstream log;
    module_ = new openmpt::module(*data_, log);
    log_ = new std::string(log.str());
    rendering_ = new Rendering(Render(*module_));
  }
  static void TearDownTestSuite() {
    delete rendering_;
    delete log_;
    delete module_;
    delete data_;
  }
  static std::vector<char>* data_;
  static openmpt::module* module_;
  static std::string* log_;
  static Rendering* rendering_;
};
std::vector<char>* ModuleAsset::data_ = nullptr;
openmpt::module* ModuleAsset::module_ = nullptr;
std::string* ModuleAsset::log_ = nullptr;
Rendering* ModuleAsset::rendering_ = nullptr;

TEST_F(ModuleAsset, LoadsAsAnImpulseTrackerModuleWithoutWarnings) {
  EXPECT_EQ(*log_, "");
  EXPECT_EQ(module_->get_metadata("warnings"), "");
  EXPECT_EQ(module_->get_metadata("type"), "it");
  EXPECT_LE(module_->get_num_channels(), 8);
  EXPECT_GE(module_->get_num_orders(), 16);
}

TEST_F(ModuleAsset, PlaysOrdersZeroToFifteenInTurnEndingWithFifteen) {
  std::vector<int> expected;
  for (int order = 0; order <= kEndOrder; ++order) expected.push_back(order);
  EXPECT_EQ(rendering_->orders, expected);
}

TEST_F(ModuleAsset, EveryOrderIsLongEnoughToSeeAndTheEndComesAfterTwoMinutes) {
  const Rendering& r = *rendering_;
  ASSERT_EQ(r.startTimes.size(), static_cast<size_t>(kEndOrder + 1));
  for (int order = 0; order < kEndOrder; ++order) {
    const double length = r.startTimes[static_cast<size_t>(order + 1)] - r.startTimes[static_cast<size_t>(order)];
    EXPECT_GE(length, 6.0) << "order " << order;
    EXPECT_LE(length, 10.0) << "order " << order;
  }
  EXPECT_GE(r.startTimes[kEndOrder], 100.0);
  EXPECT_LE(r.startTimes[kEndOrder], 160.0);
  EXPECT_GE(r.seconds, 120.0);  // about two to two and a half minutes in all
  EXPECT_LE(r.seconds, 150.0);
}

TEST_F(ModuleAsset, PeaksJustUnderFullScaleAndIsNeverSilentBeforeTheEnd) {
  const Rendering& r = *rendering_;
  EXPECT_LE(Dbfs(r.peak), -0.5);
  EXPECT_GE(Dbfs(r.peak), -3.0);  // and not needlessly quiet
  // Truncates order 15's start to whole seconds; only the seconds before the end must carry sound.
  const auto endSecond = static_cast<size_t>(r.startTimes.back());
  // Guards the indexing below in case the song stopped before order 15 began.
  ASSERT_GE(r.secondRms.size(), endSecond);
  for (size_t s = 0; s < endSecond; ++s) EXPECT_GT(Dbfs(r.secondRms[s]), kSilentSecondDbfs) << "second " << s;
}

TEST_F(ModuleAsset, IsExactlyWhatTheComposerWrites) {
  const std::string composer = std::string(ROZEVA_BINARY_DIR) + "/compose_music";
  const testbmp::ScratchDir folder;
  const std::string fresh = folder.Path() + "/fresh.it";
  // Single quotes keep spaces in the build or scratch paths intact for the shell, and the
  // composer's console output is discarded.
  const std::string command = "'" + composer + "' '" + fresh + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // Compares whole files byte for byte against the bytes the suite loaded.
  EXPECT_TRUE(ReadFile(fresh) == *data_) << "assets/ru-rudad.it is stale: run compose_music";
}

}  // namespace
