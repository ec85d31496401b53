#pragma once
// How the page's program ends. exit() ends it by throwing: from a timer of
// the page's, whose callbacks emscripten guards, the throw ends there
// quietly; resumed from a promise (a frame's wait), it is a rejection
// nobody handles, which Firefox reports on its console even when the page
// prevents its default. Browser face only.

namespace platform {

// Ends the program with `status` from a timer of the page's.
[[noreturn]] void EndProgram(int status);

}  // namespace platform
