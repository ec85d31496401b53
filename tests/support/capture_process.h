#pragma once
// rozeva-capture run as a user runs it, for the capture's tests: the real
// program, its standard output and error kept in files, and the PNG files
// it writes read back as pixels.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testcapture {

struct Outcome {
  int exitCode = -1;  // -1: it did not exit normally
  std::string out;
  std::string err;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // top row first
};

// An empty folder under the temporary folder for the running test, named
// after `suite`, the process and the test.
std::filesystem::path FreshTestFolder(const std::string& suite);

std::string Slurp(const std::filesystem::path& path);
// Empty when the file is not a whole, readable PNG.
Picture ReadPng(const std::filesystem::path& path);

// A running capture: `arguments` after the program's name, `environment`
// as NAME=VALUE added to the test's own (a bare NAME removes that
// variable); output goes to files in `folder`.
class CaptureProcess {
 public:
  CaptureProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const std::filesystem::path& folder);
  pid_t pid() const { return pid_; }
  // Waits for the end.
  Outcome Wait();

 private:
  pid_t pid_ = -1;
  std::filesystem::path out_;
  std::filesystem::path err_;
};

// Splits `arguments` at spaces and runs the capture to its end.
Outcome RunCapture(const std::string& arguments, const std::vector<std::string>& environment,
                   const std::filesystem::path& folder);

}  // namespace testcapture
