#include "capture/ffmpeg_pipe.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace capture {
namespace {

constexpr char kVideoCodec[] = "libx264";
constexpr char kQuality[] = "18";  // constant rate factor: visually lossless
constexpr char kPreset[] = "medium";
constexpr char kAudioCodec[] = "aac";
constexpr char kAudioBitrate[] = "192k";
// H.264 in 4:2:0 needs even sides; an odd picture gets one black line.
constexpr char kEvenSides[] = "pad=ceil(iw/2)*2:ceil(ih/2)*2";

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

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

std::vector<std::string> EncodeArguments(const VideoFormat& format, const std::string& wavPath,
                                         const std::string& outPath) {
  return {"-hide_banner", "-loglevel", "error", "-y",
          "-f", "rawvideo", "-pix_fmt", "rgb24",
          "-video_size", std::to_string(format.width) + "x" + std::to_string(format.height),
          "-framerate", std::to_string(format.fps), "-i", "pipe:0",
          "-f", "wav", "-i", wavPath,
          "-map", "0:v", "-map", "1:a",
          "-vf", std::string("vflip,") + kEvenSides,
          "-c:v", kVideoCodec, "-preset", kPreset, "-crf", kQuality, "-pix_fmt", "yuv420p",
          "-c:a", kAudioCodec, "-b:a", kAudioBitrate,
          "-movflags", "+faststart", "-f", "mp4", outPath};
}

std::string JoinCommand(int fps, const std::string& framePattern, std::int64_t firstNumber,
                        const std::string& wavPath, const std::string& outPath) {
  std::ostringstream command;
  command << "ffmpeg -framerate " << fps << " -start_number " << firstNumber << " -i "
          << ShellQuoted(framePattern) << " -i " << ShellQuoted(wavPath) << " -vf '" << kEvenSides
          << "' -c:v " << kVideoCodec << " -crf " << kQuality << " -pix_fmt yuv420p -c:a "
          << kAudioCodec << " -b:a " << kAudioBitrate << " " << ShellQuoted(outPath);
  return command.str();
}

FfmpegPipe::~FfmpegPipe() { Finish(); }

bool FfmpegPipe::Start(const std::string& ffmpeg, const std::vector<std::string>& arguments) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(ffmpeg.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&child_, ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (spawned != 0) {
    close(fds[1]);
    child_ = -1;
    return false;
  }
  input_ = fds[1];
  return true;
}

bool FfmpegPipe::Write(const std::vector<std::uint8_t>& bytes) {
  if (input_ < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // ffmpeg is gone (the caller ignores SIGPIPE)
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool FfmpegPipe::Finish() {
  if (input_ >= 0) {
    close(input_);
    input_ = -1;
  }
  if (child_ < 0) return false;
  int status = 0;
  while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace capture
