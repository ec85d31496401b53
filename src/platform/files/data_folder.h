#pragma once
// Which folder the program reads its data files from. The candidates, in
// the order they are tried:
//   1. the current folder (a program started next to its files reads them
//      there, as it always did);
//   2. the installation's data folder, ../share/rozeva next to the executable;
//   3. the source tree's assets/, ../assets next to the executable, for a
//      program run from a build folder inside the source tree.
// The rule is per folder: the first candidate that holds any of the files
// is used for all of them, so files from different places are never mixed;
// the ones it lacks fail to load as they would anywhere. When no candidate
// holds any, the current folder is used.

#include <string>
#include <vector>

namespace files {

std::vector<std::string> DataFolderCandidates(const std::string& currentFolder,
                                              const std::string& executableFolder);

// The first of the candidates holding at least one of the names; the first
// candidate when none does.
std::string ChooseDataFolder(const std::vector<std::string>& candidates,
                             const std::vector<std::string>& fileNames);

// The folder the running program should read the given files from.
std::string FindDataFolder(const std::vector<std::string>& fileNames);

// Makes that folder the working directory, so that the program opens its
// files, and names them in its messages, by their bare names. Stays in the
// current folder when the folder cannot be entered.
void EnterDataFolder(const std::vector<std::string>& fileNames);

}  // namespace files
