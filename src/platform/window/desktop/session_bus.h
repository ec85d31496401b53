#pragma once
// SDL talks to the desktop's session bus (its screen saver inhibition, input
// methods), and must never have one started for it. Without
// DBUS_SESSION_BUS_ADDRESS libdbus looks for the user's bus in
// XDG_RUNTIME_DIR, and failing that "autolaunches" one through dbus-launch,
// which leaves a bus daemon running after the program and writes the bus's
// address under HOME (.dbus/session-bus), making folders there. Platform
// layer only.

namespace platform {

// Where neither the variable nor the user's bus names a session bus, sets
// the variable to an address libdbus refuses at once, so that nothing is
// autolaunched (a fork that, in a process with threads, may never return).
// Call before SDL starts its video or its audio.
void KeepToTheDesktopsSessionBus();

}  // namespace platform
