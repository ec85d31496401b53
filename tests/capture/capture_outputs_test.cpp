// What a capture does to the path it is given: a device or a pipe is written
// to in place and stays what it was, a frame folder must be a folder, and
// the frames, the video and the printed command that joins them agree on
// their names.
//
// The device nodes are made in the test's own folder with the numbers of
// /dev/null and /dev/full (the same devices), so that no fault of the
// capture can ever replace the system's own nodes; those are checked
// before and after all the same.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/capture_process.h"

namespace {

namespace fs = std::filesystem;
using testcapture::Outcome;

constexpr char kShortCapture[] = "--to 0.5 --fps 10 --size 160x90";
constexpr int kShortCaptureFrames = 5;
constexpr char kOneFrame[] = "--frame 4:500:1 --size 160x90";

bool HaveFfmpeg() { return std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") == 0; }

// Type and device numbers, or 0 when nothing is there.
struct NodeIdentity {
  mode_t type = 0;
  dev_t device = 0;
  bool operator==(const NodeIdentity& other) const { return type == other.type && device == other.device; }
};

NodeIdentity IdentityOf(const fs::path& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return {};
  return {static_cast<mode_t>(status.st_mode & S_IFMT), status.st_rdev};
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

// Reads everything written into a FIFO until the writer closes it. If the
// capture never opens it, Finish opens it itself so that the reader ends,
// through a handle on the FIFO itself, which still reaches it when a faulty
// capture has put another file under its name.
class FifoReader {
 public:
  explicit FifoReader(fs::path fifo) : fifo_(std::move(fifo)), handle_(open(fifo_.c_str(), O_PATH | O_CLOEXEC)) {
    thread_ = std::thread([this] {
      std::ifstream in(fifo_, std::ios::binary);
      bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      done_ = true;
    });
  }
  ~FifoReader() { Finish(); }
  const std::string& Finish() {
    if (thread_.joinable()) {
      // Opening for writing fails until the reader is waiting in its open.
      const std::string itself = "/proc/self/fd/" + std::to_string(handle_);
      while (!done_) {
        const int unblock = open(itself.c_str(), O_WRONLY | O_NONBLOCK);
        if (unblock >= 0) {
          close(unblock);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      thread_.join();
      close(handle_);
    }
    return bytes_;
  }

 private:
  fs::path fifo_;
  int handle_;
  std::thread thread_;
  std::string bytes_;
  std::atomic<bool> done_{false};
};

class CaptureOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testcapture::FreshTestFolder("capture_outputs_test");
    systemNull_ = IdentityOf("/dev/null");
    systemFull_ = IdentityOf("/dev/full");
    ASSERT_EQ(systemNull_.type, S_IFCHR);
    ASSERT_EQ(systemFull_.type, S_IFCHR);
  }
  void TearDown() override {
    EXPECT_TRUE(IdentityOf("/dev/null") == systemNull_) << "/dev/null was touched";
    EXPECT_TRUE(IdentityOf("/dev/full") == systemFull_) << "/dev/full was touched";
    fs::remove_all(dir_);
  }

  // A node in the test's folder: a copy of a system device, or a FIFO.
  // Empty when this user may not make device nodes.
  fs::path MakeNode(const std::string& name, const char* systemDevice) {
    const fs::path node = dir_ / name;
    if (systemDevice == nullptr) return mkfifo(node.c_str(), 0600) == 0 ? node : fs::path();
    const NodeIdentity device = IdentityOf(systemDevice);
    return mknod(node.c_str(), S_IFCHR | 0666, device.device) == 0 ? node : fs::path();
  }

  Outcome Capture(const std::string& arguments, const std::vector<std::string>& environment = {}) {
    return testcapture::RunCapture(arguments, environment, dir_ / "run");
  }

  fs::path dir_;
  NodeIdentity systemNull_;
  NodeIdentity systemFull_;
};

TEST_F(CaptureOutputs, DevicesAndPipesAreWrittenInPlaceAndStayWhatTheyWere) {
  enum class Mode { Video, Frames, OneFrame };
  const struct {
    const char* what;
    Mode mode;
    const char* device;  // null: a FIFO
    int exitCode;
    const char* says;  // in the one line of a failure
  } cases[] = {
      {"a video into the null device", Mode::Video, "/dev/null", 0, nullptr},
      {"a video into the full device", Mode::Video, "/dev/full", 1, "No space left on device"},
      {"a video into a pipe", Mode::Video, nullptr, 0, nullptr},
      {"one frame into the null device", Mode::OneFrame, "/dev/null", 0, nullptr},
      {"one frame into the full device", Mode::OneFrame, "/dev/full", 1, "No space left on device"},
      {"one frame into a pipe", Mode::OneFrame, nullptr, 0, nullptr},
      {"frames into the null device", Mode::Frames, "/dev/null", 1, "Not a directory"},
      {"frames into a pipe", Mode::Frames, nullptr, 1, "Not a directory"},
  };
  int row = 0;
  for (const auto& c : cases) {
    if (c.mode == Mode::Video && !HaveFfmpeg()) continue;
    const fs::path node = MakeNode("node" + std::to_string(row++), c.device);
    if (node.empty()) GTEST_SKIP() << "cannot make device nodes here (needs root)";
    const NodeIdentity before = IdentityOf(node);
    const fs::path temporary = dir_ / "tmp";
    fs::create_directories(temporary);
    fs::create_directories(dir_ / "run");
    std::unique_ptr<FifoReader> reader;
    if (c.device == nullptr) reader = std::make_unique<FifoReader>(node);

    const std::string options = c.mode == Mode::OneFrame ? kOneFrame
                                : c.mode == Mode::Frames ? std::string(kShortCapture) + " --png"
                                                         : std::string(kShortCapture);
    const Outcome run = Capture(options + " --out " + node.string(), {"TMPDIR=" + temporary.string()});

    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err;
    if (c.says != nullptr) {
      EXPECT_EQ(run.err.rfind("rozeva-capture: ", 0), 0u) << c.what << ": " << run.err;
      EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.what << ": " << run.err;
    } else {
      EXPECT_EQ(run.err, "") << c.what;
    }
    EXPECT_TRUE(IdentityOf(node) == before) << c.what << ": the node was replaced or removed";
    // Nothing of the capture's own beside the node or in the temporary folder.
    for (const std::string& name : Names(dir_))
      EXPECT_TRUE(name == "run" || name == "tmp" || name.rfind("node", 0) == 0) << c.what << ": " << name;
    EXPECT_TRUE(Names(temporary).empty()) << c.what;

    if (reader != nullptr && c.exitCode == 0) {
      const fs::path received = dir_ / "run" / (c.mode == Mode::OneFrame ? "received.png" : "received.mp4");
      std::ofstream(received, std::ios::binary) << reader->Finish();
      if (c.mode == Mode::OneFrame) {
        const testcapture::Picture picture = testcapture::ReadPng(received);
        EXPECT_EQ(picture.width, 160) << c.what;
        EXPECT_EQ(picture.height, 90) << c.what;
      } else {
        const fs::path count = dir_ / "run" / "count.txt";
        ASSERT_EQ(std::system(("ffprobe -v error -count_frames -select_streams v -show_entries "
                               "stream=nb_read_frames -of csv=p=0 " + received.string() + " >" + count.string())
                                  .c_str()),
                  0);
        EXPECT_EQ(std::atoi(testcapture::Slurp(count).c_str()), kShortCaptureFrames) << c.what;
      }
    }
    reader.reset();
    fs::remove_all(dir_ / "run");
  }
}

// `--out /dev/stdout` into a pipe: what comes out is the video alone, with
// the capture's summary on standard error.
TEST_F(CaptureOutputs, AVideoIntoStandardOutputIsTheVideoAlone) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const fs::path received = dir_ / "received.mp4";
  const fs::path err = dir_ / "err.txt";
  const std::string command = std::string(ROZEVA_BINARY_DIR) + "/rozeva-capture " + kShortCapture +
                              " --out /dev/stdout 2>" + err.string() + " | cat >" + received.string();
  ASSERT_EQ(std::system(command.c_str()), 0) << testcapture::Slurp(err);
  EXPECT_NE(testcapture::Slurp(err).find("/dev/stdout: 5 frames"), std::string::npos) << testcapture::Slurp(err);
  EXPECT_EQ(testcapture::Slurp(received).find("frames per second"), std::string::npos);
  const fs::path count = dir_ / "count.txt";
  ASSERT_EQ(std::system(("ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames "
                         "-of csv=p=0 " + received.string() + " >" + count.string() + " 2>&1").c_str()),
            0);
  EXPECT_EQ(testcapture::Slurp(count), std::to_string(kShortCaptureFrames) + "\n");
}

// The files a capture makes under fresh private names become the user's
// files: readable by whoever may read any new file of the user's.
TEST_F(CaptureOutputs, WhatItWritesGetsTheUsersUsualPermissions) {
  const mode_t mask = umask(0);
  umask(mask);
  const auto expected = static_cast<fs::perms>(0666 & ~mask);
  fs::create_directories(dir_ / "run");
  const struct {
    std::string options;
    fs::path file;
    bool needsFfmpeg;
  } cases[] = {
      {std::string(kShortCapture) + " --out " + (dir_ / "v.mp4").string(), dir_ / "v.mp4", true},
      {std::string(kOneFrame) + " --out " + (dir_ / "f.png").string(), dir_ / "f.png", false},
      {std::string(kShortCapture) + " --png --out " + (dir_ / "frames").string(), dir_ / "frames" / "music.wav",
       false},
  };
  for (const auto& c : cases) {
    if (c.needsFfmpeg && !HaveFfmpeg()) continue;
    const Outcome run = Capture(c.options);
    ASSERT_EQ(run.exitCode, 0) << c.options << ": " << run.err;
    EXPECT_EQ(fs::status(c.file).permissions(), expected) << c.file;
  }
}

// `--png --out NAME`: the frames go into NAME itself whatever dots it has,
// and the printed command makes NAME.mp4 from them; a name ending in .mp4
// keeps its frames in NAME-frames and the command makes NAME.mp4. Either
// way, the printed command works as printed.
TEST_F(CaptureOutputs, ThePrintedJoinCommandMakesTheVideoItNames) {
  const struct {
    const char* out;
    const char* frames;
    const char* video;
  } cases[] = {
      {"name.v2", "name.v2", "name.v2.mp4"},
      {"clip.mp4", "clip-frames", "clip.mp4"},
      {"plain", "plain", "plain.mp4"},
      {"slash/", "slash", "slash.mp4"},
  };
  for (const auto& c : cases) {
    const fs::path run = dir_ / "run";
    fs::create_directories(run);
    const Outcome capture = Capture(std::string(kShortCapture) + " --png --out " + (run / c.out).string());
    ASSERT_EQ(capture.exitCode, 0) << c.out << ": " << capture.err;
    EXPECT_TRUE(fs::exists(run / c.frames / "frame-000004.png")) << c.out;
    EXPECT_TRUE(fs::exists(run / c.frames / "music.wav")) << c.out;
    const std::string::size_type command = capture.out.find("\n  ffmpeg ");
    ASSERT_NE(command, std::string::npos) << capture.out;
    const std::string joinCommand = capture.out.substr(command + 3, capture.out.find('\n', command + 3) - command - 3);
    EXPECT_NE(joinCommand.find("'" + (run / c.frames).string() + "/frame-%06d.png'"), std::string::npos)
        << joinCommand;
    EXPECT_EQ(joinCommand.rfind(" '" + (run / c.video).string() + "'"),
              joinCommand.size() - (run / c.video).string().size() - 3)
        << joinCommand;
    if (HaveFfmpeg()) {
      EXPECT_EQ(std::system(("cd " + run.string() + " && " + joinCommand + " </dev/null >/dev/null 2>&1").c_str()), 0)
          << joinCommand;
      EXPECT_GT(fs::file_size(run / c.video), 0u) << c.out;
    }
    fs::remove_all(run);
  }
}

}  // namespace
