#pragma once
// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the program the way the close box
// does, so that the window's own close handling restores the display mode.
// The handler only notes the signal; the message queue turns it into Close
// messages.
// The first signal restores the default action, so a second one still ends
// a program that no longer answers.

namespace platform {

void InstallShutdownSignals();
// The signal noted since the last call, or 0.
int TakeShutdownSignal();

}  // namespace platform
