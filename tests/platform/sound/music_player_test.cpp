// The real player (libopenmpt, SDL's dummy audio driver) through the calls
// the demo makes, on real module files.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "../../../tools/it_module_writer.h"
#include "platform/sound/music_player.h"
#include "platform/sound/desktop/openmpt_music_player.h"
#include "platform/sound/desktop/silent_output_pace.h"
#include "support/bitmap_bytes.h"

namespace {

using platform::ModuleHandle;
using platform::OpenMptMusicPlayer;

constexpr int kMixRate = 44100;
constexpr int kFixtureOrders = 4;
constexpr int kFixtureRows = 8;
constexpr int kFixtureSpeed = 3;    // ticks per row
constexpr int kFixtureTempo = 125;  // 2.5 / 125 s per tick: 60 ms per row
constexpr double kFixtureOrderSeconds = kFixtureRows * kFixtureSpeed * 2.5 / kFixtureTempo;  // 0.48 s

// A folder of this run's own, removed when the run ends: two runs at once
// never share a file.
std::string TempPath(const std::string& name) {
  static const testbmp::ScratchDir folder;
  return folder.Path() + "/" + name;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// Short orders (four unless told), one looped tone per order, so order
// changes come every 0.48 s.
std::vector<std::uint8_t> FixtureModule(int orders = kFixtureOrders) {
  itwriter::Module m;
  m.name = "fixture";
  m.initialSpeed = kFixtureSpeed;
  m.initialTempo = kFixtureTempo;
  m.channelPan = {32};
  m.samples.push_back(itwriter::LoopedTone(100, 10, 8000.0));
  for (int order = 0; order < orders; ++order) {
    itwriter::Pattern p(kFixtureRows, 1);
    p.at(0, 0).note = 48 + 2 * order;
    p.at(0, 0).sample = 1;
    m.patterns.push_back(p);
    m.orders.push_back(order);
  }
  return itwriter::Write(m);
}

class MusicPlayerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    WriteFile(FixturePath(), FixtureModule());
  }
  static std::string FixturePath() { return TempPath("fixture.it"); }
  void TearDown() override { player.Close(); }

  // Polls the order until it reaches `order` or `limitSeconds` pass; the
  // answers seen on the way, without repeats.
  std::vector<int> PollUntil(ModuleHandle module, int order, double limitSeconds) {
    std::vector<int> seen;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < limitSeconds) {
      const int now = player.GetOrder(module);
      if (seen.empty() || seen.back() != now) seen.push_back(now);
      if (now == order) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return seen;
  }

  OpenMptMusicPlayer player;
};

TEST_F(MusicPlayerTest, FilesThatAreNotPlayableModulesGiveTheEmptyHandle) {
  ASSERT_TRUE(player.Init(kMixRate, 8, 0));
  const std::string source = std::string(ROZEVA_SOURCE_DIR) + "/assets/ru-rudad.it";
  const std::vector<std::uint8_t> module = ReadFile(source);
  ASSERT_GT(module.size(), 10000u);
  std::vector<std::uint8_t> noise(20000);
  std::srand(5);
  for (auto& b : noise) b = static_cast<std::uint8_t>(std::rand());

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"random_bytes", noise},
      {"header_only", std::vector<std::uint8_t>(module.begin(), module.begin() + 0xC0)},
      {"cut_in_the_patterns", std::vector<std::uint8_t>(module.begin(), module.begin() + 1500)},
      {"cut_in_the_last_sample", std::vector<std::uint8_t>(module.begin(), module.end() - 1)},
  };
  for (const Case& c : cases) {
    const std::string path = TempPath(c.name);
    WriteFile(path, c.bytes);
    EXPECT_EQ(player.LoadSong(path.c_str()), nullptr) << c.name;
  }
  EXPECT_EQ(player.LoadSong(TempPath("does_not_exist.it").c_str()), nullptr);
  EXPECT_EQ(player.LoadSong(nullptr), nullptr);
  // The untouched file loads.
  EXPECT_NE(player.LoadSong(source.c_str()), nullptr);
}

TEST_F(MusicPlayerTest, WhatIsNotARegularFileGivesTheEmptyHandleWithoutWaiting) {
  ASSERT_TRUE(player.Init(kMixRate, 8, 0));
  const std::string pipe = TempPath("pipe.it");
  std::remove(pipe.c_str());
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string folder = TempPath("folder.it");
  mkdir(folder.c_str(), 0700);
  for (const std::string& path : {pipe, folder, std::string("/dev/zero")}) {
    auto loading = std::async(std::launch::async, [&] { return player.LoadSong(path.c_str()); });
    // A loader that waits for a writer would wait forever: give up after a
    // generous while and be that writer, so the test itself ends.
    const bool answered = loading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!answered) close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
    EXPECT_TRUE(answered) << path << " blocked the load";
    EXPECT_EQ(loading.get(), nullptr) << path;
  }
  std::remove(pipe.c_str());
  rmdir(folder.c_str());
}

TEST_F(MusicPlayerTest, EveryCallAcceptsTheEmptyHandle) {
  player.Init(kMixRate, 8, 0);
  EXPECT_FALSE(player.PlaySong(nullptr));
  EXPECT_EQ(player.GetOrder(nullptr), -1);
  EXPECT_FALSE(player.StopSong(nullptr));
  EXPECT_FALSE(player.FreeSong(nullptr));
  EXPECT_EQ(player.GetOrder(nullptr), -1);
}

TEST_F(MusicPlayerTest, CloseIsHarmlessTwiceAndWithoutInit) {
  OpenMptMusicPlayer never;
  never.Close();
  never.Close();
  ASSERT_TRUE(player.Init(kMixRate, 8, 0));
  ModuleHandle module = player.LoadSong(FixturePath().c_str());
  ASSERT_TRUE(player.PlaySong(module));
  player.Close();
  player.Close();
  EXPECT_EQ(player.output(), OpenMptMusicPlayer::Output::None);
  // Closing released the module: its handle is no longer known.
  EXPECT_EQ(player.GetOrder(module), -1);
  EXPECT_FALSE(player.PlaySong(module));
  // And the player opens again.
  ASSERT_TRUE(player.Init(kMixRate, 8, 0));
  EXPECT_TRUE(player.PlaySong(player.LoadSong(FixturePath().c_str())));
}

// The tests run with SDL's dummy driver, as on a machine without a sound
// card: the player leaves silence to its own clock-paced output.
TEST_F(MusicPlayerTest, AModulePlaysThroughItsOrdersAtRealTimeWithoutASoundDevice) {
  ASSERT_TRUE(player.Init(kMixRate, 8, 0));
  EXPECT_EQ(player.output(), OpenMptMusicPlayer::Output::Timer);
  ModuleHandle module = player.LoadSong(FixturePath().c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(player.GetOrder(module), 0);  // loaded, not playing yet
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(player.PlaySong(module));
  const std::vector<int> seen = PollUntil(module, kFixtureOrders - 1, 10.0);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
  // Real time: the last order is not heard before its time has passed.
  EXPECT_GE(elapsed, (kFixtureOrders - 1) * kFixtureOrderSeconds - 0.05);
  // After the end the last order stays.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(player.GetOrder(module), kFixtureOrders - 1);
}

TEST_F(MusicPlayerTest, ASongStartedWhileTheOutputOpensSoundsFromItsStartOnceItIsOpen) {
  // Loaded first, so that PlaySong comes right behind Init, while the
  // output is still opening on its own thread (SDL's dummy driver is quick,
  // so let SDL try ALSA first, and fail there without a sound card).
  ModuleHandle module = player.LoadSong(FixturePath().c_str());
  ASSERT_NE(module, nullptr);
  setenv("SDL_AUDIODRIVER", "alsa,dummy", 1);
  ASSERT_TRUE(player.Init(kMixRate, 8, 0));
  const bool played = player.PlaySong(module);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(played);
  const std::vector<int> seen = PollUntil(module, 2, 10.0);
  const auto heard = std::chrono::steady_clock::now().time_since_epoch();
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  // Counted from when the output opened, not from PlaySong: the song was
  // not running on before anyone could hear it.
  const double sinceOpen = std::chrono::duration<double>(
      heard - std::chrono::nanoseconds(player.outputReadyNs())).count();
  EXPECT_GE(sinceOpen, 2 * kFixtureOrderSeconds - 0.05);
}

TEST_F(MusicPlayerTest, StopHoldsTheOrderPlayRestartsFreeForgets) {
  ASSERT_TRUE(player.Init(kMixRate, 8, 0));
  ModuleHandle module = player.LoadSong(FixturePath().c_str());
  ASSERT_TRUE(player.PlaySong(module));
  ASSERT_EQ(PollUntil(module, 1, 5.0).back(), 1);
  ASSERT_TRUE(player.StopSong(module));
  const int stopped = player.GetOrder(module);
  EXPECT_EQ(stopped, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(player.GetOrder(module), stopped);  // nothing plays on
  ASSERT_TRUE(player.PlaySong(module));
  EXPECT_EQ(player.GetOrder(module), 0);        // from the beginning again
  ASSERT_TRUE(player.FreeSong(module));
  EXPECT_EQ(player.GetOrder(module), -1);
  EXPECT_FALSE(player.PlaySong(module));
  EXPECT_FALSE(player.FreeSong(module));
}

TEST_F(MusicPlayerTest, PlayingNeedsAnOpenOutput) {
  ModuleHandle module = player.LoadSong(FixturePath().c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_FALSE(player.PlaySong(module));
  EXPECT_EQ(player.GetOrder(module), 0);
}

TEST_F(MusicPlayerTest, TheTimerOutputAlsoAdvancesAtRealTime) {
  ASSERT_TRUE(player.Init(kMixRate, 8, OpenMptMusicPlayer::kTimerOutput));
  EXPECT_EQ(player.output(), OpenMptMusicPlayer::Output::Timer);
  ModuleHandle module = player.LoadSong(FixturePath().c_str());
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(player.PlaySong(module));
  EXPECT_EQ(PollUntil(module, 2, 10.0), (std::vector<int>{0, 1, 2}));
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            2 * kFixtureOrderSeconds - 0.05);
}

// Sibling processes that keep every core busy for as long as they live.
class BusyMachine {
 public:
  explicit BusyMachine(int processes) {
    for (int i = 0; i < processes; ++i) {
      const pid_t child = fork();
      if (child == 0)
        for (volatile unsigned spin = 0;; spin = spin + 1) {
        }
      if (child > 0) children_.push_back(child);
    }
  }
  ~BusyMachine() {
    for (const pid_t child : children_) kill(child, SIGKILL);
    for (const pid_t child : children_) waitpid(child, nullptr, 0);
  }
  BusyMachine(const BusyMachine&) = delete;
  BusyMachine& operator=(const BusyMachine&) = delete;

 private:
  std::vector<pid_t> children_;
};

// Without a sound card the silent output keeps the song on the clock: with
// every core busy, the order heard at any moment is the one whose time it
// is, not later and later as the song goes on. Each answer is checked
// against the clock read just before and just after asking, so a test
// thread that the busy cores keep waiting does not count against the player.
TEST_F(MusicPlayerTest, OnABusyMachineTheSilentOutputKeepsTheSongOnTheClock) {
  constexpr int kOrders = 16;
  constexpr double kToleranceSeconds = 0.1;
  const std::string path = TempPath("sixteen_orders.it");
  WriteFile(path, FixtureModule(kOrders));
  ASSERT_TRUE(player.Init(kMixRate, 8, 0));
  ModuleHandle module = player.LoadSong(path.c_str());
  ASSERT_NE(module, nullptr);
  ASSERT_NE(player.output(), OpenMptMusicPlayer::Output::None);
  const BusyMachine busy(2 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));

  const auto start = std::chrono::steady_clock::now();
  const auto seconds = [&start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  const auto orderAt = [](double time) {
    return std::clamp(static_cast<int>(std::floor(time / kFixtureOrderSeconds)), 0, kOrders - 1);
  };
  ASSERT_TRUE(player.PlaySong(module));
  int heard = 0;
  int wrong = 0;
  for (double before = 0.0; before < (kOrders + 2) * kFixtureOrderSeconds && heard < kOrders - 1;) {
    before = seconds();
    heard = player.GetOrder(module);
    const double after = seconds();
    const bool onTime = heard >= orderAt(before - kToleranceSeconds) && heard <= orderAt(after + kToleranceSeconds);
    if (!onTime && wrong++ < 3) ADD_FAILURE() << "order " << heard << " heard between " << before << " s and " << after << " s";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(heard, kOrders - 1);
}

// The process stopped (Ctrl+Z, SIGSTOP, a suspended laptop) and continued:
// as with a sound card, the song goes on where it stopped instead of
// skipping the time it was stopped. The player runs in a child process of
// its own, which this one stops; the child reports when it heard order 2.
TEST_F(MusicPlayerTest, TheSilentOutputPausesWhileTheProcessIsStopped) {
  constexpr double kStopSeconds = 1.5;
  constexpr double kBeforeStopSeconds = 0.2;
  constexpr int kOrderAfterStop = 2;
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    OpenMptMusicPlayer silent;
    double heardAt = -1.0;
    if (silent.Init(kMixRate, 8, OpenMptMusicPlayer::kTimerOutput)) {
      ModuleHandle module = silent.LoadSong(FixturePath().c_str());
      const auto start = std::chrono::steady_clock::now();
      if (silent.PlaySong(module)) {
        const char started = 's';
        if (write(report[1], &started, 1) != 1) _exit(1);
        while (silent.GetOrder(module) < kOrderAfterStop &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        heardAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
    }
    const ssize_t written = write(report[1], &heardAt, sizeof heardAt);
    silent.Close();
    _exit(written == sizeof heardAt ? 0 : 1);
  }
  close(report[1]);
  char started = 0;
  ASSERT_EQ(read(report[0], &started, 1), 1);
  std::this_thread::sleep_for(std::chrono::duration<double>(kBeforeStopSeconds));
  kill(child, SIGSTOP);
  std::this_thread::sleep_for(std::chrono::duration<double>(kStopSeconds));
  kill(child, SIGCONT);
  double heardAt = -1.0;
  const ssize_t got = read(report[0], &heardAt, sizeof heardAt);
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof heardAt));
  ASSERT_GT(heardAt, 0.0);
  // Order 2 starts 0.96 s into the song, heard that much after the stop
  // ended; at most a short stall's worth of the stop is caught up.
  EXPECT_GE(heardAt, kOrderAfterStop * kFixtureOrderSeconds + kStopSeconds -
                         platform::SilentOutputPace::kLongestCaughtUpStallNs / 1e9 - 0.05);
}

TEST_F(MusicPlayerTest, PulledMixingPlacesOrderChangesToTheFrame) {
  ASSERT_TRUE(player.Init(kMixRate, 8, OpenMptMusicPlayer::kPullOutput));
  ModuleHandle module = player.LoadSong(FixturePath().c_str());
  ASSERT_TRUE(player.PlaySong(module));
  const int orderFrames = static_cast<int>(std::lround(kFixtureOrderSeconds * kMixRate));
  std::vector<float> buffer(2 * 512);
  constexpr int kSliceTolerance = 64;
  int mixed = 0;
  while (mixed < orderFrames - kSliceTolerance) {
    const int frames = std::min(512, orderFrames - kSliceTolerance - mixed);
    player.MixForOutput(buffer.data(), frames, 0);
    mixed += frames;
  }
  EXPECT_EQ(player.GetOrder(module), 0);
  player.MixForOutput(buffer.data(), 2 * kSliceTolerance, 0);
  EXPECT_EQ(player.GetOrder(module), 1);
  float loudest = 0;
  for (float v : buffer) loudest = std::max(loudest, std::fabs(v));
  EXPECT_GT(loudest, 0.01f);  // the tone is there
}

// A scripted player stands in for the real one through the same calls.
class CountingPlayer : public platform::MusicPlayer {
 public:
  bool Init(int, int, unsigned) override { return true; }
  ModuleHandle LoadSong(const char*) override { return nullptr; }
  bool PlaySong(ModuleHandle) override { return false; }
  int GetOrder(ModuleHandle) override { return ++calls; }
  bool StopSong(ModuleHandle) override { return false; }
  bool FreeSong(ModuleHandle) override { return false; }
  void Close() override {}
  int calls = 0;
};

TEST(MusicPlayerInstall, AnInstalledPlayerAnswersUntilTheRealOneIsPutBack) {
  CountingPlayer scripted;
  platform::InstallMusicPlayer(&scripted);
  EXPECT_EQ(platform::CurrentMusicPlayer().GetOrder(nullptr), 1);
  EXPECT_EQ(&platform::CurrentMusicPlayer(), &scripted);
  platform::InstallMusicPlayer(nullptr);
  EXPECT_NE(dynamic_cast<OpenMptMusicPlayer*>(&platform::CurrentMusicPlayer()), nullptr);
  EXPECT_EQ(platform::CurrentMusicPlayer().GetOrder(nullptr), -1);
}

}  // namespace
