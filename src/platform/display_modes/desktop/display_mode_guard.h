#pragma once
// A watcher process that puts the user's display mode back when the
// program ends in a way no code of ours sees: SIGKILL, a crash, a second
// signal while the first is still being handled. It is started at the first
// mode change as a program of its own (rozeva-display-watch, next to the
// program or in ../libexec/rozeva), keeps the last record it was sent, and
// when the program's end of the socket closes, restores by the shared rule
// (display_mode_ledger.h): only while the screen still shows the mode the
// program set. A normal restore sends an empty record first, so the
// watcher then leaves the screen alone. Platform layer only.

#include "platform/display_modes/desktop/display_mode_ledger.h"

namespace platform {

// Starts the watcher if needed and hands it the record; an empty record
// (all sizes 0) means there is nothing left to restore.
void GuardModeRecord(const ModeRecord& record);

}  // namespace platform
