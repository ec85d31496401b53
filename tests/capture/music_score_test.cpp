// The music pass of a capture with the real module and the real offline
// player: the order noted for a frame is the one the music has reached at
// that frame's time, whatever the frame rate, and the sound written for a
// capture that starts later is exactly the tail of the whole sound.

#include "stage/music_score.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "capture/wav_writer.h"

namespace {

namespace fs = std::filesystem;
using stage::FrameClock;
using stage::MusicScore;

constexpr double kWholeDemoSeconds = 600.0;
constexpr std::size_t kWavHeaderBytes = 44;

class MusicScoreTest : public ::testing::Test {
 protected:
  // A fresh player with the module playing from its start.
  MusicScore Score(int fps, std::int64_t firstFrame, const fs::path& wav) {
    platform::OfflineMusicPlayer player;
    EXPECT_TRUE(player.Init(44100, 8, 0));
    const std::string module = std::string(ROZEVA_SOURCE_DIR) + "/assets/ru-rudad.it";
    const platform::ModuleHandle handle = player.LoadSong(module.c_str());
    EXPECT_NE(handle, nullptr);
    EXPECT_TRUE(player.PlaySong(handle));
    capture::WavWriter sound;
    if (!wav.empty()) {
      EXPECT_TRUE(sound.Open(wav.string(), player.MixRate()));
    }
    const FrameClock clock{fps};
    MusicScore score = stage::ScoreFrames(player, handle, clock, firstFrame,
                                          clock.FirstFrameFrom(kWholeDemoSeconds),
                                          wav.empty() ? nullptr : &sound);
    if (!wav.empty()) {
      EXPECT_TRUE(sound.Close());
    }
    player.Close();
    return score;
  }

  static std::string Samples(const fs::path& wav) {
    std::ifstream file(wav, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return bytes.size() < kWavHeaderBytes ? std::string() : bytes.substr(kWavHeaderBytes);
  }

  fs::path Scratch(const std::string& name) {
    return fs::temp_directory_path() / ("music_score_test-" + std::to_string(getpid()) + "-" + name);
  }
};

TEST_F(MusicScoreTest, OrdersRunFromTheFirstToTheLastBeforeTheEndAndAgreeAcrossFrameRates) {
  const MusicScore at10 = Score(10, 0, {});
  const MusicScore at60 = Score(60, 0, {});
  ASSERT_FALSE(at10.orders.empty());
  EXPECT_EQ(at10.orders.front(), 0);
  EXPECT_EQ(at10.orders.back(), stage::kLastOrder - 1);
  for (std::size_t k = 1; k < at10.orders.size(); ++k) {
    ASSERT_GE(at10.orders[k], at10.orders[k - 1]) << "frame " << k;
    ASSERT_LE(at10.orders[k], at10.orders[k - 1] + 1) << "frame " << k;
  }
  // Frame k at 10 fps is shown at the same time as frame 6k at 60 fps.
  for (std::size_t k = 0; k < at10.orders.size(); ++k)
    ASSERT_EQ(at10.orders[k], at60.orders[6 * k]) << "at " << k / 10.0 << " s";
  // Both end at the first frame at or after the last order's start.
  EXPECT_EQ(at10.EndFrame(), (at60.EndFrame() + 5) / 6);
}

TEST_F(MusicScoreTest, ALaterStartWritesTheTailOfTheWholeSound) {
  const fs::path whole = Scratch("whole.wav");
  const fs::path tail = Scratch("tail.wav");
  const MusicScore all = Score(10, 0, whole);
  const MusicScore late = Score(10, 25, tail);
  EXPECT_EQ(all.orders, late.orders);
  const std::string wholeSamples = Samples(whole);
  const std::string tailSamples = Samples(tail);
  fs::remove(whole);
  fs::remove(tail);
  // 25 frames at 10 fps: 110250 stereo 16-bit frames.
  ASSERT_EQ(wholeSamples.size(), tailSamples.size() + 110250u * 4);
  EXPECT_TRUE(wholeSamples.compare(110250u * 4, std::string::npos, tailSamples) == 0);
  EXPECT_EQ(wholeSamples.size(), static_cast<std::size_t>(all.EndFrame()) * 4410 * 4);
}

}  // namespace
