#pragma once
// Tells whether the process was stopped (Ctrl+Z, SIGSTOP) and continued:
// the silent output takes that time as a pause, while a thread that a busy
// machine kept waiting is never told it. Platform layer only.

#include <cstdint>

namespace platform {

// How many times the process has been continued (SIGCONT) since the first
// call, which installs the handler that counts them.
std::uint64_t TimesContinued();

}  // namespace platform
