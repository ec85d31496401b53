#pragma once
// The folder the running program was started from, whatever the current
// folder is: the installation and the build folder are found next to it.

#include <string>

namespace files {

// The executable's folder with links resolved; empty when the system does
// not say (no /proc).
std::string ExecutableFolder();

}  // namespace files
