/*
 * Watcher process body: it ignores the signals that would end it, drains mode records from the
 * inherited socket, and restores the last record through the ledger on a new display connection.
 */
#include "platform/display_modes/desktop/display_watch.h"

#include <unistd.h>

#include <csignal>

#include "platform/display_modes/desktop/display_mode_ledger.h"

namespace platform {
namespace {

constexpr int kIgnoredSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2};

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

}  // namespace

int RunDisplayWatch() {
  for (int signal : kIgnoredSignals) std::signal(signal, SIG_IGN);
  ModeRecord record{};
  ModeRecord next{};
  while (ReadRecord(kDisplayWatchSocket, &next)) record = next;
  if (record.set.width > 0) {
    if (Display* display = XOpenDisplay(nullptr)) {
      RestoreRecordedMode(display, record);
      XCloseDisplay(display);
    }
  }
  return 0;
}

}  // namespace platform
