/*
 * Yields to the page once before exit, so that exit throws from a page timer.
 */
#include "platform/window/browser/program_end.h"

#include <emscripten.h>

#include <cstdlib>

namespace platform {

void EndProgram(int status) {
  emscripten_sleep(0);
  std::exit(status);
}

}  // namespace platform
