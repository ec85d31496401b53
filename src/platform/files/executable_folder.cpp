/*
 * Resolves the /proc/self/exe link to the running program's folder, or gives an empty string when
 * the link cannot be read.
 */
#include "platform/files/executable_folder.h"

#include <filesystem>
#include <system_error>

namespace files {

std::string ExecutableFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return std::string();
  return self.parent_path().string();
}

}  // namespace files
