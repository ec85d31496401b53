#include "capture/ffmpeg_pipe.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace capture {
namespace {

constexpr char kVideoCodec[] = "libx264";
constexpr char kQuality[] = "18";  // constant rate factor: visually lossless
constexpr char kAudioCodec[] = "aac";
constexpr char kAudioBitrate[] = "192k";
// Where the MP4's index goes: moved to the front once the file is whole
// (players start at once), or one small index per fragment for an output
// that is never gone back over.
constexpr char kIndexFirst[] = "+faststart";
constexpr char kFragmentedLayout[] = "frag_keyframe+empty_moov+default_base_moof";
// H.264 in 4:2:0 needs even sides; an odd picture gets one black line.
constexpr char kEvenSides[] = "pad=ceil(iw/2)*2:ceil(ih/2)*2";

// The pipe to ffmpeg: the system's largest without special rights, so a
// frame goes over in a few hand-overs instead of dozens of 64 KB ones.
constexpr int kPipeBytes = 1 << 20;
// Enough of ffmpeg's standard error to hold its first complaints; the rest
// is read and dropped.
constexpr std::size_t kKeptErrorBytes = 16 * 1024;

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The first thing ffmpeg complained about, which caused the rest, without
// the "[muxer @ 0x...] what: " in front of the reason; empty when it said
// nothing.
std::string FirstComplaint(const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    const auto reason = line.rfind(": ");
    return reason != std::string::npos && reason + 2 < line.size() ? line.substr(reason + 2) : line;
  }
  return {};
}

}  // namespace

bool IsX264Preset(const std::string& name) {
  for (const char* preset : kX264Presets)
    if (name == preset) return true;
  return false;
}

std::string FindFfmpeg() {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    const std::string candidate = folder + "/ffmpeg";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::vector<std::string> EncodeArguments(const VideoFormat& format, const std::string& preset,
                                         const std::string& wavPath, const std::string& outPath,
                                         bool streamed) {
  return {"-hide_banner", "-nostdin", "-loglevel", "error", "-xerror", "-y",
          "-f", "rawvideo", "-pix_fmt", "rgb24",
          "-video_size", std::to_string(format.width) + "x" + std::to_string(format.height),
          "-framerate", std::to_string(format.fps), "-i", "pipe:0",
          "-f", "wav", "-i", wavPath,
          "-map", "0:v", "-map", "1:a",
          "-vf", std::string("vflip,") + kEvenSides,
          "-c:v", kVideoCodec, "-preset", preset, "-crf", kQuality, "-pix_fmt", "yuv420p",
          "-c:a", kAudioCodec, "-b:a", kAudioBitrate,
          "-movflags", streamed ? kFragmentedLayout : kIndexFirst, "-f", "mp4", outPath};
}

std::string JoinCommand(int fps, const std::string& preset, const std::string& framePattern,
                        std::int64_t firstNumber, const std::string& wavPath,
                        const std::string& outPath) {
  std::ostringstream command;
  command << "ffmpeg -framerate " << fps << " -start_number " << firstNumber << " -i "
          << ShellQuoted(framePattern) << " -i " << ShellQuoted(wavPath) << " -vf '" << kEvenSides
          << "' -c:v " << kVideoCodec << " -preset " << preset << " -crf " << kQuality << " -pix_fmt yuv420p -c:a "
          << kAudioCodec << " -b:a " << kAudioBitrate << " " << ShellQuoted(outPath);
  return command.str();
}

FfmpegPipe::~FfmpegPipe() {
  if (child_ >= 0) Kill();
}

bool FfmpegPipe::Start(const std::string& ffmpeg, const std::vector<std::string>& arguments) {
  int input[2];
  int errors[2];
  if (pipe2(input, O_CLOEXEC) != 0) return false;
  if (pipe2(errors, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    return false;
  }
  // Kept at the usual size if the system refuses.
  fcntl(input[1], F_SETPIPE_SZ, kPipeBytes);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);
  // The capture ignores SIGPIPE; ffmpeg starts with the default actions.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(ffmpeg.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&child_, ffmpeg.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  close(errors[1]);
  if (spawned != 0) {
    close(input[1]);
    close(errors[0]);
    child_ = -1;
    return false;
  }
  input_ = input[1];
  errorText_.clear();
  error_.clear();
  errorReader_ = std::thread([this, fd = errors[0]] {
    char chunk[4096];
    for (;;) {
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      const std::size_t room = kKeptErrorBytes - std::min(kKeptErrorBytes, errorText_.size());
      errorText_.append(chunk, std::min(room, static_cast<std::size_t>(n)));
    }
    close(fd);
  });
  return true;
}

bool FfmpegPipe::Write(const std::vector<std::uint8_t>& bytes) {
  if (input_ < 0) return false;
  const auto start = std::chrono::steady_clock::now();
  std::size_t done = 0;
  bool written = true;
  while (done < bytes.size()) {
    const ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = false;  // ffmpeg is gone (the caller ignores SIGPIPE)
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  blockedSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return written;
}

bool FfmpegPipe::Finish() {
  Reap(false);
  return error_.empty();
}

void FfmpegPipe::Kill() { Reap(true); }

void FfmpegPipe::Reap(bool kill) {
  if (child_ >= 0 && kill) ::kill(child_, SIGKILL);
  if (input_ >= 0) {
    close(input_);
    input_ = -1;
  }
  if (child_ < 0) {
    error_ = "ffmpeg is not running";
    return;
  }
  if (errorReader_.joinable()) errorReader_.join();  // ends when ffmpeg does
  int status = 0;
  while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
  error_ = FirstComplaint(errorText_);
  if (error_.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
    error_ = WIFEXITED(status) ? "ffmpeg ended with status " + std::to_string(WEXITSTATUS(status))
                               : "ffmpeg was killed by signal " + std::to_string(WTERMSIG(status));
}

}  // namespace capture
