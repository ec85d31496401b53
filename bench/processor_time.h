#pragma once
// Processor time, which a busy machine disturbs far less than wall time:
// the benchmarks print it beside their wall-clock figures.

#include <time.h>

// This thread alone: the window thread's share of a start-up or a frame.
inline double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The whole process, all its threads (llvmpipe draws on threads of its own).
inline double ProcessCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}
