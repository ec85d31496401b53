#pragma once
// What the capture may do to the paths it writes. It makes files of its own
// under fresh names (never taking over one that is already there), gives
// them their final name only over nothing or a regular file, and removes
// only what it made. A device or a pipe given as the output is written to
// directly, never replaced; a block device is refused, since writing a
// picture onto a disk is never what was meant.
//
// Every failure is described in one line for the user: what could not be
// done, to which path, and the system's reason.

#include <filesystem>
#include <string>

namespace capture {

enum class PathKind {
  Missing,
  RegularFile,
  Folder,
  Stream,       // a character device, a pipe or a socket: written in place
  BlockDevice,  // a disk: refused
};

// What `path` is now, following symbolic links. False, with the reason,
// when that cannot be told (a name too long, a file where a folder should
// be, a folder that may not be searched).
bool KindOfPath(const std::filesystem::path& path, PathKind* kind, std::string* error);

// `path` made absolute against the current folder. False, with the reason,
// when the current folder is gone.
bool AbsolutePath(const std::string& path, std::filesystem::path* absolute, std::string* error);

// A file this run made under a fresh name, removed when the object goes
// unless it was renamed into place.
class OwnFile {
 public:
  OwnFile() = default;
  ~OwnFile();
  OwnFile(const OwnFile&) = delete;
  OwnFile& operator=(const OwnFile&) = delete;

  // Makes an empty file in `folder` named `stem`, six random characters,
  // then `suffix`. A failure names `shownAs`, the path the user knows.
  bool Create(const std::filesystem::path& folder, const std::string& stem, const std::string& suffix,
              const std::filesystem::path& shownAs, std::string* error);
  // The same beside `target`: TARGET.XXXXXX.part.
  bool CreateBeside(const std::filesystem::path& target, std::string* error);
  // Gives the file the name `target`, which must be nothing or a regular
  // file; across file systems the content is copied beside `target` first,
  // so that `target` changes in one step either way.
  bool MoveTo(const std::filesystem::path& target, std::string* error);

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;  // empty when there is nothing of ours
};

// Whether `path` is the file, pipe or device this process's standard
// output goes to.
bool IsStandardOutput(const std::filesystem::path& path);

// "cannot write 'PATH': REASON" with the reason of errno `code`.
std::string CannotWrite(const std::filesystem::path& path, int code);

}  // namespace capture
