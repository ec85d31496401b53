#include "platform/window/shutdown_signals.h"

#include <csignal>

namespace platform {
namespace {

constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,   SIGALRM, SIGUSR1,
                                  SIGUSR2, SIGXCPU, SIGXFSZ, SIGPWR,  SIGVTALRM, SIGPROF};

volatile std::sig_atomic_t pendingSignal = 0;
volatile std::sig_atomic_t signalsSeen = 0;

void NoteSignal(int signal) {
  if (signalsSeen != 0) {
    // The signal is blocked while its handler runs, so the raised one
    // arrives, with its default action, as the handler returns.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  signalsSeen = 1;
  pendingSignal = signal;
}

}  // namespace

void InstallShutdownSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : kEndingSignals) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL) continue;
    sigaction(signal, &action, nullptr);
  }
}

int TakeShutdownSignal() {
  const int signal = pendingSignal;
  pendingSignal = 0;
  return signal;
}

bool ShutdownSignalPending() { return pendingSignal != 0; }

}  // namespace platform
