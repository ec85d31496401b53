/*
 * Helpers that place output files: classifying a path, spotting a path that is standard output,
 * and making paths absolute. OwnFile is a file that is deleted when it goes out of scope unless it
 * was moved. Create makes a uniquely named file with the user's usual permissions. MoveTo renames
 * it over the target; across file systems it copies into a ".part" file beside the target and
 * renames that, so the target appears only when whole.
 */
#include "capture/output_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace capture {
namespace {

namespace fs = std::filesystem;

constexpr char kRandomPart[] = "XXXXXX";  // mkstemps fills it in
constexpr char kPartSuffix[] = ".part";
constexpr mode_t kNewFileMode = 0666;
constexpr unsigned kUsualMask = 022;

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The process's file-creation mask, read without changing it (umask() can
// only be read by setting it, which other threads would see).
mode_t CreationMask() {
  // Falls back to 022 when the file cannot be opened or has no Umask line.
  std::FILE* status = std::fopen("/proc/self/status", "r");
  unsigned mask = kUsualMask;
  if (status != nullptr) {
    char line[128];
    while (std::fgets(line, sizeof line, status) != nullptr)
      if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
    std::fclose(status);
  }
  return static_cast<mode_t>(mask);
}

}  // namespace

std::string CannotWrite(const fs::path& path, int code) {
  return "cannot write " + Quoted(path) + ": " + std::strerror(code);
}

bool KindOfPath(const fs::path& path, PathKind* kind, std::string* error) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    // A missing path is no error; the caller learns it is Missing.
    if (errno == ENOENT) {
      *kind = PathKind::Missing;
      return true;
    }
    *error = CannotWrite(path, errno);
    return false;
  }
  // Anything that is not a regular file, folder or block device, such as a pipe, terminal or
  // socket, counts as a Stream.
  if (S_ISREG(status.st_mode))
    *kind = PathKind::RegularFile;
  else if (S_ISDIR(status.st_mode))
    *kind = PathKind::Folder;
  else if (S_ISBLK(status.st_mode))
    *kind = PathKind::BlockDevice;
  else
    *kind = PathKind::Stream;
  return true;
}

bool IsStandardOutput(const fs::path& path) {
  struct stat target {};
  struct stat output {};
  // The same device and inode means the same file, as with /dev/stdout when standard output is
  // that file.
  return stat(path.c_str(), &target) == 0 && fstat(STDOUT_FILENO, &output) == 0 &&
         target.st_dev == output.st_dev && target.st_ino == output.st_ino;
}

bool AbsolutePath(const std::string& path, fs::path* absolute, std::string* error) {
  std::error_code ec;
  *absolute = fs::absolute(path, ec);
  if (!ec) return true;
  *error = "cannot place " + Quoted(path) + ": the current folder cannot be found (" + ec.message() + ")";
  return false;
}

OwnFile::~OwnFile() {
  if (!path_.empty()) unlink(path_.c_str());
}

bool OwnFile::Create(const fs::path& folder, const std::string& stem, const std::string& suffix,
                     const fs::path& shownAs, std::string* error) {
  // For a target /tmp/out.mp4, CreateBeside gives a name such as /tmp/out.mp4.XXXXXX.part before
  // mkstemps fills it in.
  std::string name = (folder / (stem + kRandomPart + suffix)).string();
  // The suffix length tells mkstemps where the six X's end.
  const int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
  if (fd < 0) {
    *error = CannotWrite(shownAs, errno);
    return false;
  }
  // mkstemps makes the file private; the video or picture it becomes gets
  // the permissions any new file of the user's gets.
  fchmod(fd, kNewFileMode & ~CreationMask());
  close(fd);
  // Only the name is kept, and the destructor removes that file unless it was moved.
  path_ = name;
  return true;
}

bool OwnFile::CreateBeside(const fs::path& target, std::string* error) {
  return Create(target.parent_path(), target.filename().string() + ".", kPartSuffix, target, error);
}

bool OwnFile::MoveTo(const fs::path& target, std::string* error) {
  struct stat status {};
  // lstat refuses a symbolic link at the target as well; a target that does not exist passes.
  if (lstat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    *error = "will not replace " + Quoted(target) + ": it is not a regular file";
    return false;
  }
  if (rename(path_.c_str(), target.c_str()) == 0) {
    // Cleared so the destructor does not unlink the file that now has the target's name.
    path_.clear();
    return true;
  }
  // Only a rename across file systems falls back to copying.
  if (errno != EXDEV) {
    *error = CannotWrite(target, errno);
    return false;
  }
  // The copy has its own OwnFile, so a partial copy is removed on failure, and this object's
  // destructor still removes the source.
  OwnFile beside;
  if (!beside.CreateBeside(target, error)) return false;
  std::error_code ec;
  fs::copy_file(path_, beside.path(), fs::copy_options::overwrite_existing, ec);
  if (ec) {
    *error = CannotWrite(target, ec.value());
    return false;
  }
  // This rename stays within the target's folder, so it does not meet EXDEV again.
  return beside.MoveTo(target, error);
}

}  // namespace capture
