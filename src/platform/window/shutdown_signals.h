#pragma once
// The signals that would end the program (INT, TERM, HUP from a closed
// terminal, QUIT, and the other catchable ones whose default ends a
// process) end it the way the close box does, so that the window's own
// close handling restores the display mode. The handler only notes the
// signal; the message queue turns it into Close messages, and a message box
// that is up ends at once so that the queue gets to it. A second signal
// ends the program with the signal's own default action, for a program that
// no longer answers; the display mode is then put back by the watcher
// process (display_modes/desktop/display_mode_guard.h). Signals the
// program was started with ignored (nohup) or handled by someone else are
// left as they are.

namespace platform {

void InstallShutdownSignals();
// The signal noted since the last call, or 0.
int TakeShutdownSignal();
// True while a noted signal waits to be taken.
bool ShutdownSignalPending();

}  // namespace platform
