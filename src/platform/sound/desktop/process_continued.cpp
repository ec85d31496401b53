/*
 * Counts SIGCONT deliveries in a lock-free atomic, so the signal handler may touch it. The handler
 * is installed on the first TimesContinued call.
 */
#include "platform/sound/desktop/process_continued.h"

#include <atomic>
#include <csignal>

namespace platform {
namespace {

std::atomic<std::uint64_t> continued{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "counted from a signal handler");

void CountContinue(int) { continued.fetch_add(1, std::memory_order_relaxed); }

bool InstallHandler() {
  struct sigaction current {};
  if (sigaction(SIGCONT, nullptr, &current) != 0) return false;
  // Someone else's handler stays: the pause is then left to the long-gap rule.
  if (current.sa_handler != SIG_DFL) return false;
  struct sigaction counting {};
  counting.sa_handler = CountContinue;
  sigemptyset(&counting.sa_mask);
  // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR.
  counting.sa_flags = SA_RESTART;
  return sigaction(SIGCONT, &counting, nullptr) == 0;
}

}  // namespace

std::uint64_t TimesContinued() {
  // A function-local static, so the handler is installed once, even when the first calls come from
  // several threads.
  static const bool installed = InstallHandler();
  (void)installed;
  return continued.load(std::memory_order_relaxed);
}

}  // namespace platform
