// rozeva-capture run as a user runs it: the real program on the real assets,
// its pictures read back from the PNG files it writes, its sound from the
// WAV, its video through ffprobe when ffmpeg is installed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/capture_process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

using testcapture::Outcome;
using testcapture::Picture;
using testcapture::ReadPng;
using testcapture::Slurp;

class CaptureProgram : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testcapture::FreshTestFolder("capture_program_test"); }
  void TearDown() override { fs::remove_all(dir_); }

  Outcome Capture(const std::string& arguments, const std::vector<std::string>& environment = {}) {
    return testcapture::RunCapture(arguments, environment, dir_);
  }

  fs::path dir_;
};

// Share of the pixels that are not the clear colour (black).
double DrawnShare(const Picture& picture) {
  std::size_t drawn = 0;
  for (std::size_t i = 0; i < picture.rgb.size(); i += 3)
    if (picture.rgb[i] != 0 || picture.rgb[i + 1] != 0 || picture.rgb[i + 2] != 0) ++drawn;
  return picture.rgb.empty() ? 0.0 : 3.0 * drawn / picture.rgb.size();
}

int Lines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

struct Wav {
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<std::int16_t> samples;
};

// Reads the canonical 44-byte-header files the capture writes.
Wav ReadWav(const fs::path& path) {
  const std::string bytes = Slurp(path);
  Wav wav;
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return wav;
  const auto u16 = [&bytes](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                            static_cast<unsigned char>(bytes[at + 1]) << 8);
  };
  const auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(u16(at)) | static_cast<std::uint32_t>(u16(at + 2)) << 16;
  };
  wav.channels = u16(22);
  wav.rate = static_cast<int>(u32(24));
  wav.bits = u16(34);
  const std::uint32_t dataBytes = u32(40);
  if (bytes.compare(36, 4, "data") != 0 || 44 + dataBytes != bytes.size()) return wav;
  wav.samples.resize(dataBytes / 2);
  for (std::size_t i = 0; i < wav.samples.size(); ++i)
    wav.samples[i] = static_cast<std::int16_t>(u16(44 + 2 * i));
  return wav;
}

double Rms(const std::vector<std::int16_t>& samples) {
  double sum = 0.0;
  for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0.0 : std::sqrt(sum / samples.size()) / 32768.0;
}

TEST_F(CaptureProgram, EveryScenesFrameIsDrawnAndTheLastOrdersIsBlank) {
  const struct {
    int order;
    const char* what;
  } scenes[] = {
      {0, "title text"}, {2, "text and lone cube"}, {4, "tumbling cube"}, {6, "red text"},
      {8, "turntable"},  {10, "two lines"},         {12, "code credit"},  {14, "music credit"},
      {1, "formation"},  {15, "end"},
  };
  for (const auto& scene : scenes) {
    const fs::path png = dir_ / ("scene" + std::to_string(scene.order) + ".png");
    const Outcome run = Capture("--frame " + std::to_string(scene.order) + ":500:100 --size 640x360 --out " +
                            png.string());
    ASSERT_EQ(run.exitCode, 0) << scene.what << ": " << run.err;
    EXPECT_EQ(run.err, "") << scene.what;
    const Picture picture = ReadPng(png);
    ASSERT_EQ(picture.width, kWidth) << scene.what;
    ASSERT_EQ(picture.height, kHeight) << scene.what;
    if (scene.order == 15)
      EXPECT_EQ(DrawnShare(picture), 0.0) << scene.what;
    else
      EXPECT_GT(DrawnShare(picture), 0.002) << scene.what;
  }
}

// As in the program's window: a 16:9 box in the middle, black bars around.
// The box is in OpenGL's terms, counted from the bottom row.
TEST_F(CaptureProgram, OtherSizesKeepTheWideBoxInTheMiddle) {
  const struct {
    const char* size;
    int boxX, boxY, boxWidth, boxHeight;
  } cases[] = {{"400x400", 0, 88, 400, 225}, {"600x200", 123, 0, 355, 200}};
  for (const auto& c : cases) {
    const Outcome run = Capture(std::string("--frame 4:500:1 --size ") + c.size + " --out " +
                                (dir_ / "box.png").string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture picture = ReadPng(dir_ / "box.png");
    ASSERT_FALSE(picture.rgb.empty()) << c.size;
    Picture inside, outside;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        const int fromBottom = picture.height - 1 - y;
        const bool in = x >= c.boxX && x < c.boxX + c.boxWidth && fromBottom >= c.boxY &&
                        fromBottom < c.boxY + c.boxHeight;
        const std::uint8_t* pixel = &picture.rgb[3 * (static_cast<std::size_t>(y) * picture.width + x)];
        (in ? inside : outside).rgb.insert((in ? inside : outside).rgb.end(), pixel, pixel + 3);
      }
    EXPECT_EQ(DrawnShare(outside), 0.0) << c.size;
    EXPECT_GT(DrawnShare(inside), 0.2) << c.size;
  }
}

TEST_F(CaptureProgram, TheSameFrameTwiceGivesTheSameBytes) {
  for (const char* frame : {"12:7777:345", "4:123456:9"}) {
    const Outcome first = Capture(std::string("--frame ") + frame + " --size 320x180 --out " + (dir_ / "a.png").string());
    const Outcome second = Capture(std::string("--frame ") + frame + " --size 320x180 --out " + (dir_ / "b.png").string());
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::string a = Slurp(dir_ / "a.png");
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == Slurp(dir_ / "b.png")) << frame;
  }
}

// With no X or Wayland display at all (a server, a container, a build
// machine) the capture draws offscreen, the very same pictures.
// A display name whose X server is not there: no socket for it.
std::string DisplayWithoutServer() {
  int number = 75;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
  return ":" + std::to_string(number);
}

// Drawn headless (no X server: none named, one named that is not there, or
// a Wayland display alone), the pictures and the sound are the same bytes
// as drawn on the X server the tests run on.
TEST_F(CaptureProgram, WithoutAnyDisplayThePicturesAreTheSameBytes) {
  struct Case {
    const char* what;
    std::vector<std::string> environment;
  };
  const std::vector<Case> cases = {
      {"no display", {"DISPLAY", "WAYLAND_DISPLAY"}},
      {"DISPLAY naming no server", {"DISPLAY=" + DisplayWithoutServer(), "WAYLAND_DISPLAY"}},
      {"a Wayland display alone", {"DISPLAY", "WAYLAND_DISPLAY=wayland-rozeva-absent"}},
  };
  const std::string oneFrame = "--frame 12:7000:420 --size 320x180 --out ";
  const std::string frames = "--from 7.9 --to 8.2 --fps 10 --size 320x180 --png --out ";
  const Outcome withX = Capture(oneFrame + (dir_ / "x.png").string());
  ASSERT_EQ(withX.exitCode, 0) << withX.err;
  const std::string picture = Slurp(dir_ / "x.png");
  EXPECT_GT(DrawnShare(ReadPng(dir_ / "x.png")), 0.01);
  ASSERT_EQ(Capture(frames + (dir_ / "x").string()).exitCode, 0);

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const fs::path headless = dir_ / ("headless-" + std::to_string(i));
    const Outcome withoutX = Capture(oneFrame + headless.string() + ".png", c.environment);
    ASSERT_EQ(withoutX.exitCode, 0) << withoutX.err;
    EXPECT_EQ(withoutX.err, "");
    EXPECT_TRUE(picture == Slurp(headless.string() + ".png"));

    const Outcome capture = Capture(frames + headless.string(), c.environment);
    ASSERT_EQ(capture.exitCode, 0) << capture.err;
    for (const char* name : {"frame-000079.png", "frame-000080.png", "frame-000081.png", "music.wav"}) {
      const std::string bytes = Slurp(dir_ / "x" / name);
      EXPECT_FALSE(bytes.empty()) << name;
      EXPECT_TRUE(bytes == Slurp(headless / name)) << name;
    }
  }
}

// The default scene sets no colour: fresh, it draws in GL's opaque white;
// after the demo's first frame (order 0) in that scene's translucent white.
TEST_F(CaptureProgram, WarmupFramesLeaveTheirColourToTheFrame) {
  const Outcome fresh = Capture("--frame 1:500:100 --size 320x180 --out " + (dir_ / "fresh.png").string());
  const Outcome warm =
      Capture("--frame 1:500:100 --warmup 1 --size 320x180 --out " + (dir_ / "warm.png").string());
  ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
  ASSERT_EQ(warm.exitCode, 0) << warm.err;
  const Picture a = ReadPng(dir_ / "fresh.png");
  const Picture b = ReadPng(dir_ / "warm.png");
  ASSERT_FALSE(a.rgb.empty());
  ASSERT_EQ(a.rgb.size(), b.rgb.size());
  EXPECT_NE(a.rgb, b.rgb);
  // Opaque or see-through, the formation covers the same pixels.
  EXPECT_NEAR(DrawnShare(a), DrawnShare(b), 0.01);
}

TEST_F(CaptureProgram, AShortCaptureWritesTheFramesAndTheSoundItsTimesImply) {
  const struct {
    const char* range;
    int firstFrame;
    int frames;
  } cases[] = {{"--to 3", 0, 30}, {"--from 1.05 --to 2", 11, 9}};
  for (const auto& c : cases) {
    const fs::path folder = dir_ / "frames";
    fs::remove_all(folder);
    const Outcome run =
        Capture(std::string(c.range) + " --fps 10 --size 160x90 --png --out " + folder.string());
    ASSERT_EQ(run.exitCode, 0) << c.range << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.range;  // no progress bar when not on a terminal
    EXPECT_NE(run.out.find("ffmpeg -framerate 10 -start_number " + std::to_string(c.firstFrame)),
              std::string::npos)
        << run.out;

    int pngs = 0;
    for (const auto& entry : fs::directory_iterator(folder)) pngs += entry.path().extension() == ".png";
    EXPECT_EQ(pngs, c.frames) << c.range;
    char first[32], last[32], after[32];
    std::snprintf(first, sizeof first, "frame-%06d.png", c.firstFrame);
    std::snprintf(last, sizeof last, "frame-%06d.png", c.firstFrame + c.frames - 1);
    std::snprintf(after, sizeof after, "frame-%06d.png", c.firstFrame + c.frames);
    EXPECT_TRUE(fs::exists(folder / first)) << first;
    EXPECT_TRUE(fs::exists(folder / last)) << last;
    EXPECT_FALSE(fs::exists(folder / after)) << after;

    const Wav wav = ReadWav(folder / "music.wav");
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 44100);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.samples.size(), 2u * 4410 * c.frames) << c.range;
    EXPECT_GT(Rms(wav.samples), 0.01) << c.range;
  }
}

// Every frame drawn is in the video once, at its own time, whatever the
// encoder's speed preset.
TEST_F(CaptureProgram, WithFfmpegOneVideoHoldsEveryFrameAndMusicOfTheSameLength) {
  if (std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") != 0)
    GTEST_SKIP() << "ffmpeg is not installed";
  const struct {
    const char* options;
    int frames;
  } cases[] = {{"--to 2", 20}, {"--from 1.05 --to 2 --preset ultrafast", 9}, {"--to 1 --preset slow", 10}};
  for (const auto& c : cases) {
    const fs::path video = dir_ / "short.mp4";
    const Outcome run = Capture(std::string(c.options) + " --fps 10 --size 160x90 --out " + video.string());
    ASSERT_EQ(run.exitCode, 0) << c.options << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.options;
    const std::string probe = (dir_ / "probe.txt").string();
    ASSERT_EQ(std::system(("ffprobe -v error -count_frames -show_entries stream=codec_name,nb_read_frames,duration "
                           "-of compact=p=0:nk=1 " + video.string() + " >" + probe).c_str()),
              0);
    std::istringstream lines(Slurp(probe));
    std::string videoLine, audioLine;
    std::getline(lines, videoLine);
    std::getline(lines, audioLine);
    // codec|duration|frames decoded
    char expected[64];
    std::snprintf(expected, sizeof expected, "h264|%.6f|%d", c.frames / 10.0, c.frames);
    EXPECT_EQ(videoLine, expected) << c.options;
    EXPECT_EQ(audioLine.rfind("aac|", 0), 0u) << audioLine;
    EXPECT_NEAR(std::atof(audioLine.c_str() + 4), c.frames / 10.0, 0.05) << audioLine;

    // Frame i at i / fps seconds, one after the other.
    ASSERT_EQ(std::system(("ffprobe -v error -select_streams v -show_entries frame=pts_time "
                           "-of csv=p=0 " + video.string() + " >" + probe).c_str()),
              0);
    std::istringstream times(Slurp(probe));
    int frame = 0;
    for (std::string time; std::getline(times, time);) {
      if (time.empty()) continue;  // ffprobe's line for the first frame's side data
      EXPECT_NEAR(std::atof(time.c_str()), frame / 10.0, 1e-6) << c.options << ", frame " << frame;
      ++frame;
    }
    EXPECT_EQ(frame, c.frames) << c.options;
    EXPECT_FALSE(fs::exists(dir_ / "short-frames"));
  }
}

// The frames of a capture are compressed on several threads while the next
// ones are drawn; each must still be exactly the picture the demo draws for
// it on its own (its scene, tick and count after all earlier frames), the
// way --frame draws one. The stretch crosses from order 0 to order 1; the
// default size is where compressing a frame takes longer than drawing the
// next, so a buffer handed back too early would show.
TEST_F(CaptureProgram, CapturedFramesAreThePicturesDrawnOneByOne) {
  constexpr int kFps = 10;
  constexpr int kFirst = 75;
  constexpr int kEnd = 86;
  constexpr int kFirstOfOrder1 = 80;  // 8.0 s, just after order 1 starts at 7.99 s
  const fs::path folder = dir_ / "frames";
  const Outcome run = Capture("--from 7.5 --to 8.6 --fps 10 --size 1280x720 --png --out " + folder.string());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (int k = kFirst; k < kEnd; ++k) {
    const int order = k < kFirstOfOrder1 ? 0 : 1;
    const fs::path single = dir_ / "single.png";
    const Outcome one = Capture("--frame " + std::to_string(order) + ":" + std::to_string(k * 1000 / kFps) +
                                ":" + std::to_string(k + 1) + " --warmup " + std::to_string(k) +
                                " --fps 10 --size 1280x720 --out " + single.string());
    ASSERT_EQ(one.exitCode, 0) << one.err;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", k);
    const Picture captured = ReadPng(folder / name);
    const Picture drawn = ReadPng(single);
    ASSERT_FALSE(drawn.rgb.empty()) << k;
    EXPECT_TRUE(captured.rgb == drawn.rgb) << "frame " << k;
  }
}

TEST_F(CaptureProgram, WithoutFfmpegAVideoNameGetsItsFramesBesideIt) {
  const fs::path video = dir_ / "clip.mp4";
  const Outcome run = Capture("--to 0.5 --fps 10 --size 160x90 --out " + video.string(), {"PATH=/nonexistent"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The user asked for a video and learns at once why there are pictures.
  EXPECT_EQ(run.err, "rozeva-capture: no ffmpeg on the PATH: PNG frames and a WAV go into '" +
                         (dir_ / "clip-frames").string() + "' instead of a video\n");
  EXPECT_FALSE(fs::exists(video));
  EXPECT_TRUE(fs::exists(dir_ / "clip-frames" / "frame-000004.png"));
  EXPECT_FALSE(fs::exists(dir_ / "clip-frames" / "frame-000005.png"));
  EXPECT_TRUE(fs::exists(dir_ / "clip-frames" / "music.wav"));
  EXPECT_NE(run.out.find("'" + video.string() + "'\n"), std::string::npos) << run.out;
}

TEST_F(CaptureProgram, BadArgumentsEndWithCodeTwoAndOneLine) {
  const char* cases[] = {"--fps 0", "--size 10x", "--assets /nonexistent/rozeva-assets",
                         "--frame 1:2", "--from 5 --to 4", "--bogus", "--from 500 --png"};
  for (const char* arguments : cases) {
    const Outcome run = Capture(std::string(arguments) + " --out " + (dir_ / "x.mp4").string());
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_EQ(Lines(run.err), 1) << arguments << ": " << run.err;
    EXPECT_EQ(run.err.rfind("rozeva-capture: ", 0), 0u) << run.err;
    EXPECT_FALSE(fs::exists(dir_ / "x.mp4")) << arguments;
  }
}

TEST_F(CaptureProgram, HelpListsTheOptions) {
  const Outcome run = Capture("--help");
  EXPECT_EQ(run.exitCode, 0);
  for (const char* option : {"--fps", "--size", "--out", "--assets", "--from", "--to", "--frame", "--warmup", "--png", "--preset",
                             "--version"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

// Assets copied without one texture and without the module: the missing
// texture is reported on standard error as the program's box would say it,
// and the frame is drawn without it; a capture, which the module times,
// refuses to start.
TEST_F(CaptureProgram, MissingAssetsAreReportedOnStandardError) {
  const fs::path assets = dir_ / "assets";
  fs::create_directories(assets);
  for (const auto& entry : fs::directory_iterator(fs::path(ROZEVA_SOURCE_DIR) / "assets")) {
    const std::string name = entry.path().filename().string();
    if (name != "di03.bmp" && name != "ru-rudad.it") fs::copy_file(entry.path(), assets / name);
  }
  const Outcome frame = Capture("--frame 4:500:1 --size 160x90 --assets " + assets.string() + " --out " +
                            (dir_ / "f.png").string());
  EXPECT_EQ(frame.exitCode, 0) << frame.err;
  EXPECT_EQ(frame.err, "rozeva-capture: Error: Failed to open DIB file di03.bmp.\n");
  EXPECT_GT(DrawnShare(ReadPng(dir_ / "f.png")), 0.01);

  const Outcome video = Capture("--to 1 --png --size 160x90 --assets " + assets.string() + " --out " +
                            (dir_ / "frames").string());
  EXPECT_EQ(video.exitCode, 2);
  EXPECT_NE(video.err.find("music module"), std::string::npos) << video.err;
  EXPECT_EQ(Lines(video.err), 2) << video.err;  // the texture, then the reason to stop
}

}  // namespace
