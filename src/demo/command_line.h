#pragma once
// The demo reads nothing from its command line but the two questions every
// program answers: --help and --version. Anything else is refused, so that
// a mistyped option is not silently taken for a start.

#include <cstdio>
#include <optional>

// The exit code when the program should end right here (after printing the
// answer to `out` or the complaint to `err`); nothing when it should start.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err);
