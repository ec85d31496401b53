/*
 * Runs the rozeva-capture program from the build folder as a child process and collects its
 * results. The constructor builds the argument list and a merged environment, points the child's
 * standard output and error at files in a per-test folder, and spawns it; Wait reaps the child,
 * then reads both files into an Outcome. FreshTestFolder provides that folder, Slurp reads files
 * without throwing, ReadPng decodes the program's PNG output into packed RGB rows, and RunCapture
 * does the whole run in a single call.
 */
#include "support/capture_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>

// The test's own environment, copied into the child's environment below.
extern char** environ;

namespace testcapture {

namespace fs = std::filesystem;

fs::path FreshTestFolder(const std::string& suite) {
  // The process id keeps parallel test processes apart, and remove_all clears anything already
  // under the same name.
  const fs::path folder = fs::temp_directory_path() /
                          (suite + "-" + std::to_string(getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Plain reads: a stream would throw when a /proc file of a process that has
// just ended fails to read (ESRCH); here that is only a short answer.
std::string Slurp(const fs::path& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    // A read interrupted by a signal is retried; any other error ends the loop and keeps what was
    // read so far.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  return bytes;
}

Picture ReadPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  // If the header cannot be read, the default Picture is returned, with width 0 and no pixels.
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return picture;
  // Asking for RGB makes libpng convert any source format to 3 bytes per pixel, so a 4x2 image
  // needs 24 bytes.
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means packed rows, top row first; a failure discards the partly filled
  // buffer and returns an empty Picture.
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) return {};
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  return picture;
}

CaptureProcess::CaptureProcess(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment, const fs::path& folder)
    : out_(folder / "stdout.txt"), err_(folder / "stderr.txt") {
  // argv[0] is a full path, which posix_spawn uses as given, with no PATH search.
  std::vector<std::string> argvText{std::string(ROZEVA_BINARY_DIR) + "/rozeva-capture"};
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  // The given variables replace the test's own of the same name; a bare
  // NAME removes it.
  std::vector<std::string> envText;
  // Only NAME=VALUE entries are added here; a bare NAME adds nothing, so it only suppresses the
  // inherited variable.
  for (const std::string& given : environment)
    if (given.find('=') != std::string::npos) envText.push_back(given);
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string inherited = *variable;
    // The name is the text before the first '='; an entry with no '=' counts whole as its name.
    const std::string name = inherited.substr(0, inherited.find('='));
    bool replaced = false;
    for (const std::string& given : environment)
      replaced = replaced || given == name || given.rfind(name + "=", 0) == 0;
    if (!replaced) envText.push_back(inherited);
  }
  std::vector<char*> argv, envp;
  // These pointers point into argvText and envText, which stay alive until posix_spawn returns.
  for (std::string& a : argvText) argv.push_back(a.data());
  for (std::string& e : envText) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child opens both files itself with O_TRUNC, so output from an earlier run in the same
  // folder is overwritten.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // If the spawn fails, pid_ stays -1 and Wait returns a default Outcome: exit code -1 and empty
  // output.
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

Outcome CaptureProcess::Wait() {
  Outcome run;
  if (pid_ < 0) return run;
  int status = 0;
  // Only EINTR is retried; status is read once waitpid succeeds.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Resetting pid_ makes a second Wait return a default Outcome at once, without waiting again.
  pid_ = -1;
  // A child ended by a signal reports -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The files are read after the child has exited, so they hold all of its output.
  run.out = Slurp(out_);
  run.err = Slurp(err_);
  return run;
}

Outcome RunCapture(const std::string& arguments, const std::vector<std::string>& environment,
                   const fs::path& folder) {
  std::vector<std::string> words;
  std::istringstream split(arguments);
  // The split is on any run of whitespace, with no quoting, so no single argument can contain a
  // space.
  for (std::string word; split >> word;) words.push_back(word);
  // The temporary CaptureProcess lives until Wait returns.
  return CaptureProcess(words, environment, folder).Wait();
}

}  // namespace testcapture
