/*
 * Lists the data folders to try: the current one, then the installed share and source assets
 * folders relative to the executable. It picks the first that holds any of the named files and
 * changes into it.
 */
#include "platform/files/data_folder.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/files/executable_folder.h"

namespace files {
namespace {

namespace fs = std::filesystem;

constexpr char kInstalledData[] = "../share/rozeva";
constexpr char kSourceAssets[] = "../assets";

// Any entry counts, also one that cannot be read: its load then fails with
// the file's own message instead of the file being looked for elsewhere.
bool HoldsAny(const std::string& folder, const std::vector<std::string>& fileNames) {
  for (const std::string& name : fileNames) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts. A failed status check
    // counts as no entry.
    if (fs::exists(fs::symlink_status(fs::path(folder) / name, ec))) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> DataFolderCandidates(const std::string& currentFolder,
                                              const std::string& executableFolder) {
  std::vector<std::string> candidates = {currentFolder};
  // With no known executable folder, the current folder is the only candidate.
  if (!executableFolder.empty()) {
    const fs::path here(executableFolder);
    candidates.push_back((here / kInstalledData).lexically_normal().string());
    candidates.push_back((here / kSourceAssets).lexically_normal().string());
  }
  return candidates;
}

std::string ChooseDataFolder(const std::vector<std::string>& candidates,
                             const std::vector<std::string>& fileNames) {
  for (const std::string& folder : candidates)
    if (HoldsAny(folder, fileNames)) return folder;
  // An empty candidate list yields "." rather than reading front() of nothing.
  return candidates.empty() ? std::string(".") : candidates.front();
}

std::string FindDataFolder(const std::vector<std::string>& fileNames) {
  return ChooseDataFolder(DataFolderCandidates(".", ExecutableFolder()), fileNames);
}

void EnterDataFolder(const std::vector<std::string>& fileNames) {
  const std::string folder = FindDataFolder(fileNames);
  // A failed chdir is ignored and leaves the working directory unchanged; the (void)! discards
  // chdir's result.
  if (folder != ".") (void)!chdir(folder.c_str());
}

}  // namespace files
