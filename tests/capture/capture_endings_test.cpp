// How a capture ends when it cannot finish: a full disk, or a signal in the
// middle. Either way it says so in one line, ends with code 1, and leaves
// no temporary WAV, no half-written video and no half-written picture
// behind; a video already under the requested name stays as it was.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/capture_process.h"

namespace {

namespace fs = std::filesystem;
using testcapture::CaptureProcess;
using testcapture::Outcome;

constexpr char kPreviousVideo[] = "the video of an earlier capture";
constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr auto kStartTimeout = std::chrono::seconds(60);

bool HaveFfmpeg() { return std::system("command -v ffmpeg >/dev/null") == 0; }

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
  return names;
}

// Whether any process has `text` on its command line.
bool SomeProcessMentions(const std::string& text) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    std::string commandLine = testcapture::Slurp(entry.path() / "cmdline");
    for (char& c : commandLine)
      if (c == '\0') c = ' ';
    if (commandLine.find(text) != std::string::npos) return true;
  }
  return false;
}

// Everything a picture capture left in its folder is a whole PNG.
void ExpectOnlyWholePictures(const fs::path& folder, const std::string& what) {
  for (const std::string& name : Names(folder)) {
    EXPECT_EQ(fs::path(name).extension(), ".png") << what << ": " << name;
    EXPECT_FALSE(testcapture::ReadPng(folder / name).rgb.empty()) << what << ": " << name;
  }
}

class CaptureEndings : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testcapture::FreshTestFolder("capture_endings_test"); }
  void TearDown() override {
    if (mounted_) std::system(("umount " + disk_.string()).c_str());
    fs::remove_all(dir_);
  }

  // A file system of `size` bytes, or false when this user cannot mount.
  bool MountTinyDisk(const char* size) {
    disk_ = dir_ / "disk";
    fs::create_directories(disk_);
    mounted_ = std::system(("mount -t tmpfs -o size=" + std::string(size) + " tmpfs " +
                            disk_.string() + " 2>/dev/null").c_str()) == 0;
    return mounted_;
  }

  // A read-only file system, or false when this user cannot mount.
  bool MountReadOnlyDisk() {
    disk_ = dir_ / "disk";
    fs::create_directories(disk_);
    mounted_ = std::system(("mount -t tmpfs -o ro,size=64k tmpfs " + disk_.string() + " 2>/dev/null").c_str()) == 0;
    return mounted_;
  }

  // A temporary folder of the capture's own, to see what it leaves there.
  fs::path TemporaryFolder(const std::string& name) {
    const fs::path folder = dir_ / ("tmp-" + name);
    fs::create_directories(folder);
    return folder;
  }

  fs::path dir_;
  fs::path disk_;
  bool mounted_ = false;
};

TEST_F(CaptureEndings, AFullDiskIsAFailureAndLeavesNothingHalfWritten) {
  if (!MountTinyDisk("200k")) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  const struct {
    const char* options;
    const char* out;
    const char* says;
    bool needsFfmpeg;
  } cases[] = {
      {"", "video.mp4", "No space left on device", true},
      {"--png", "frames", "cannot write ", false},
  };
  for (const auto& c : cases) {
    if (c.needsFfmpeg && !HaveFfmpeg()) continue;
    const fs::path out = disk_ / c.out;
    if (c.needsFfmpeg) std::ofstream(out) << kPreviousVideo;
    const fs::path temporary = TemporaryFolder(c.out);
    const Outcome run = testcapture::RunCapture(
        std::string(c.options) + " --to 3 --size 640x360 --out " + out.string(),
        {"TMPDIR=" + temporary.string()}, dir_);
    EXPECT_EQ(run.exitCode, 1) << c.out << ": " << run.err;
    EXPECT_TRUE(std::regex_match(run.err, std::regex("rozeva-capture: [^\n]*\n"))) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_TRUE(Names(temporary).empty()) << c.out;
    if (c.needsFfmpeg) {
      EXPECT_EQ(Names(disk_), std::vector<std::string>{c.out});
      EXPECT_TRUE(testcapture::Slurp(out) == kPreviousVideo) << "the earlier video was touched";
      fs::remove(out);
    } else {
      EXPECT_FALSE(Names(out).empty());  // the frames before the disk was full
      ExpectOnlyWholePictures(out, c.out);
      fs::remove_all(out);
    }
  }
}

// Each way the file system can refuse, in each kind of output: one line
// naming the path and the reason, code 1, and nothing of the capture's own
// left anywhere (no temporary WAV, no part file, no frame folder).
TEST_F(CaptureEndings, AFileSystemThatRefusesIsOneLineAndLeavesNothing) {
  const std::string longName = (dir_ / std::string(300, 'a')).string();
  const std::string frames = (dir_ / "frames").string();
  const fs::path notAFolder = dir_ / "a-file";
  std::ofstream(notAFolder) << "in place of a folder";
  const bool readOnly = MountReadOnlyDisk();
  const struct {
    const char* what;
    std::string options;
    std::string temporary;  // empty: a fresh folder of the row's own
    const char* says;
    bool needsFfmpeg;
    bool needsReadOnly;
  } cases[] = {
      {"TMPDIR names a missing folder", "--png --out " + frames, (dir_ / "missing").string(), "No such file or directory",
       false, false},
      {"TMPDIR on a read-only disk", "--out " + (dir_ / "video.mp4").string(), disk_.string(), "Read-only file system", true, true},
      {"frames under a 300-character name", "--png --out " + longName, "", "File name too long", false, false},
      {"a video under a 300-character name", "--out " + longName + ".mp4", "", "File name too long", true, false},
      {"one frame under a 300-character name", "--out " + longName + ".png", "", "File name too long", false, false},
      {"frames in a file", "--png --out " + (notAFolder / "frames").string(), "", "Not a directory", false, false},
      {"a video in a file", "--out " + (notAFolder / "v.mp4").string(), "", "Not a directory", true, false},
      {"one frame in a file", "--out " + (notAFolder / "f.png").string(), "", "Not a directory", false, false},
      {"frames on a read-only disk", "--png --out " + (disk_ / "frames").string(), "", "Read-only file system",
       false, true},
      {"a video on a read-only disk", "--out " + (disk_ / "v.mp4").string(), "", "Read-only file system", true,
       true},
      {"one frame on a read-only disk", "--out " + (disk_ / "f.png").string(), "", "Read-only file system", false,
       true},
  };
  for (const auto& c : cases) {
    if ((c.needsFfmpeg && !HaveFfmpeg()) || (c.needsReadOnly && !readOnly)) continue;
    const fs::path temporary = c.temporary.empty() ? TemporaryFolder("row") : fs::path(c.temporary);
    const bool oneFrame = c.what[0] == 'o';
    const std::string size = oneFrame ? "--frame 4:500:1 --size 160x90 " : "--to 0.5 --fps 10 --size 160x90 ";
    std::vector<std::string> before = Names(dir_);
    for (const char* output : {"stdout.txt", "stderr.txt"})
      if (std::find(before.begin(), before.end(), output) == before.end()) before.push_back(output);
    std::sort(before.begin(), before.end());
    const Outcome run = testcapture::RunCapture(size + c.options, {"TMPDIR=" + temporary.string()}, dir_);
    EXPECT_EQ(run.exitCode, 1) << c.what << ": " << run.err;
    EXPECT_TRUE(std::regex_match(run.err, std::regex("rozeva-capture: [^\n]*\n"))) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
    EXPECT_TRUE(Names(temporary).empty()) << c.what;
    std::vector<std::string> after = Names(dir_);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << c.what;
    EXPECT_TRUE(Names(disk_).empty()) << c.what;
    if (c.temporary.empty()) fs::remove_all(temporary);
  }
}

// A relative --out is taken from the current folder; when that folder has
// been deleted under the user's shell, the capture says so.
TEST_F(CaptureEndings, ARelativeOutFromADeletedFolderIsOneLine) {
  const fs::path gone = dir_ / "gone";
  const fs::path temporary = TemporaryFolder("gone");
  for (const char* options : {"--to 0.5 --png --out frames", "--frame 4:500:1 --out frame.png"}) {
    fs::create_directories(gone);
    const std::string command = "cd " + gone.string() + " && rmdir " + gone.string() + " && TMPDIR=" +
                                temporary.string() + " exec " + ROZEVA_BINARY_DIR + "/rozeva-capture " +
                                "--size 160x90 " + options + " >" + (dir_ / "out.txt").string() + " 2>" +
                                (dir_ / "err.txt").string();
    const int status = std::system(command.c_str());
    const std::string err = testcapture::Slurp(dir_ / "err.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << options << ": " << err;
    EXPECT_TRUE(std::regex_match(err, std::regex("rozeva-capture: [^\n]*current folder[^\n]*\n"))) << err;
    EXPECT_TRUE(Names(temporary).empty()) << options;
  }
}

// Ctrl+C, kill, a closed terminal, Ctrl+\ in the middle of a video or of
// pictures.
TEST_F(CaptureEndings, EverySignalThatEndsACaptureCleansUp) {
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  for (const bool video : {true, false}) {
    if (video && !HaveFfmpeg()) continue;
    for (const int signal : signals) {
      const std::string what = std::string(video ? "video" : "pictures") + ", signal " + std::to_string(signal);
      const std::string name = (video ? "video" : "frames") + std::to_string(signal);
      const fs::path folder = dir_ / name;
      fs::create_directories(folder);
      const fs::path out = folder / (video ? "out.mp4" : "out");
      const fs::path temporary = TemporaryFolder(name);
      std::vector<std::string> arguments{"--to", "60", "--fps", "30", "--size", "320x180", "--out", out.string()};
      if (!video) arguments.push_back("--png");
      CaptureProcess capture(arguments, {"TMPDIR=" + temporary.string()}, dir_);
      ASSERT_GT(capture.pid(), 0);

      // Under way: ffmpeg writes its file, or a few pictures are done.
      const auto underWay = [&] {
        if (!video) return fs::exists(out / "frame-000005.png");
        for (const std::string& file : Names(folder))
          if (fs::path(file).extension() == ".part") return true;
        return false;
      };
      const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
      while (!underWay() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPollInterval);
      EXPECT_TRUE(underWay()) << what;
      kill(capture.pid(), signal);
      const Outcome run = capture.Wait();

      EXPECT_EQ(run.exitCode, 1) << what << ": " << run.err;
      EXPECT_TRUE(std::regex_match(run.err, std::regex("rozeva-capture: interrupted after [0-9]+ frames\n")))
          << what << ": " << run.err;
      EXPECT_TRUE(Names(temporary).empty()) << what;
      if (video) {
        EXPECT_TRUE(Names(folder).empty()) << what;
        // No ffmpeg goes on writing on its own.
        EXPECT_FALSE(SomeProcessMentions(folder.string() + "/")) << what;
      } else {
        ExpectOnlyWholePictures(out, what);
      }
    }
  }
}

}  // namespace
