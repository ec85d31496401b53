#include "platform/window/shutdown_signals.h"

#include <csignal>

namespace platform {
namespace {

// Every signal that asks a program to end and can be caught: Ctrl+C,
// kill's default, the terminal closing, Ctrl+\.
constexpr int kShutdownSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t pendingSignal = 0;

void NoteSignal(int signal) { pendingSignal = signal; }

}  // namespace

void InstallShutdownSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : kShutdownSignals) sigaction(signal, &action, nullptr);
}

int TakeShutdownSignal() {
  const int signal = pendingSignal;
  pendingSignal = 0;
  return signal;
}

}  // namespace platform
