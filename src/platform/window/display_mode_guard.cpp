#include "platform/window/display_mode_guard.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>

namespace platform {
namespace {

constexpr int kWatcherSocket = 3;  // the watcher's only descriptor besides 0-2
// Signals that end the program's process group (Ctrl+C, a closed terminal)
// must not end the watcher before it has restored.
constexpr int kIgnoredSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2};

int programEnd = -1;

bool ReadRecord(int socket, ModeRecord* record) {
  auto* bytes = reinterpret_cast<char*>(record);
  std::size_t done = 0;
  while (done < sizeof *record) {
    const ssize_t got = read(socket, bytes + done, sizeof *record - done);
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

[[noreturn]] void RunWatcher(int socket) {
  for (int signal : kIgnoredSignals) std::signal(signal, SIG_IGN);
  // Hold none of the program's descriptors (its X connection, pipes to a
  // test harness): only the socket, and standard error for nothing.
  dup2(socket, kWatcherSocket);
  const int nothing = open("/dev/null", O_RDWR);
  if (nothing >= 0) {
    dup2(nothing, STDIN_FILENO);
    dup2(nothing, STDOUT_FILENO);
    dup2(nothing, STDERR_FILENO);
  }
  close_range(kWatcherSocket + 1, ~0u, 0);

  ModeRecord record{};
  ModeRecord next{};
  while (ReadRecord(kWatcherSocket, &next)) record = next;
  if (record.set.width > 0) {
    if (Display* display = XOpenDisplay(nullptr)) {
      RestoreRecordedMode(display, record);
      XCloseDisplay(display);
    }
  }
  _exit(0);
}

bool StartWatcher() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    RunWatcher(ends[1]);
  }
  close(ends[1]);
  if (pid < 0) {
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
