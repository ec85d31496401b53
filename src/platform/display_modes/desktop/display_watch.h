#pragma once
// The watcher's side of display_mode_guard.h, run as a program of its own
// (rozeva-display-watch), so that nothing of the demo's threads (a lock one
// of them held) comes along as it would into a fork. Platform layer only.

namespace platform {

// The descriptor the program's end of the socket arrives on.
constexpr int kDisplayWatchSocket = 3;

// Reads mode records from the socket until the program's end closes, then
// restores by the shared rule (display_mode_ledger.h) when the last record
// is not empty. Ignores the signals that end a process group (Ctrl+C, a
// closed terminal), which must not end it before it has restored.
int RunDisplayWatch();

}  // namespace platform
