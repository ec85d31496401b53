#pragma once
// What the layer needs of whoever makes the OpenGL ES contexts it draws on,
// as a GL loader needs a get-proc-address function: the layer includes
// nothing of the program's, and is handed these at start (gl::UseRenderer).

namespace gl {

struct Loader {
  // An entry point of the current context's API by name, or null.
  void* (*procAddress)(const char* name) = nullptr;
  // Stands for the current context (null without one); a new context gives
  // a different value while the old one lives.
  const void* (*currentContext)() = nullptr;
};

}  // namespace gl
