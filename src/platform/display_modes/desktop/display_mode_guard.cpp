#include "platform/display_modes/desktop/display_mode_guard.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/display_modes/desktop/display_watch.h"
#include "platform/files/executable_folder.h"

extern char** environ;

namespace platform {
namespace {

constexpr char kWatcherName[] = "rozeva-display-watch";
// Next to the program (a build folder), or where an installation keeps it.
const char* const kWatcherFolders[] = {"/", "/../libexec/rozeva/"};

int programEnd = -1;

std::string FindWatcher() {
  const std::string folder = files::ExecutableFolder();
  if (folder.empty()) return {};
  for (const char* relative : kWatcherFolders) {
    const std::string path = folder + relative + kWatcherName;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// Spawned, not forked: a fork of this multi-threaded program would inherit
// locks that other threads (sound, X) held at that moment and could hang on
// them. The watcher gets the socket as its descriptor 3, /dev/null for 0-2
// and none of the program's other descriptors (its X connection, pipes to a
// test harness).
bool StartWatcher() {
  const std::string watcher = FindWatcher();
  if (watcher.empty()) return false;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, standard, "/dev/null", O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], kDisplayWatchSocket);
  posix_spawn_file_actions_addclosefrom_np(&actions, kDisplayWatchSocket + 1);
  char* argv[] = {const_cast<char*>(kWatcherName), nullptr};
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, watcher.c_str(), &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (!started) {
    close(ends[0]);
    return false;
  }
  programEnd = ends[0];
  return true;
}

}  // namespace

void GuardModeRecord(const ModeRecord& record) {
  if (programEnd < 0 && (record.set.width == 0 || !StartWatcher())) return;
  // MSG_NOSIGNAL: a watcher that is gone must not take the program with it.
  send(programEnd, &record, sizeof record, MSG_NOSIGNAL);
}

}  // namespace platform
