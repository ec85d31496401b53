/*
 * Answers --help, -h and --version by printing to out and returning exit code 0. With no arguments
 * it returns nothing, so the demo starts. Anything else gets a complaint on err and exit code 2.
 */
#include "demo/command_line.h"

#include <cstring>

namespace {

constexpr int kExitAnswered = 0;
constexpr int kExitBadUsage = 2;

constexpr char kUsage[] =
    "Usage: rozeva [--help | --version]\n"
    "Ro Zeva, a self-running real-time 3-D demo. A setup dialog asks for the\n"
    "resolution, the colour depth and fullscreen; then the demo plays with its\n"
    "music and ends by itself after two minutes.\n"
    "\n"
    "Keys: Escape or Q ends it, Space or F switches fullscreen, W switches\n"
    "between the 16:9 picture and one that fills the window.\n"
    "\n"
    "The textures and the music are read from the current folder when it holds\n"
    "any of them, else from the installed ../share/rozeva next to the program.\n"
    "\n"
    "  --help      show this text\n"
    "  --version   show the version\n";

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err) {
  if (argc < 2) return std::nullopt;
  // Every argument is checked: "x --help" still prints the usage, and whichever of help or version
  // comes first wins.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, out);
      return kExitAnswered;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fprintf(out, "rozeva %s\n", ROZEVA_VERSION);
      return kExitAnswered;
    }
  }
  // Only the first argument is named, although none of them was recognised.
  std::fprintf(err, "rozeva: unknown argument '%s' (try --help)\n", argv[1]);
  return kExitBadUsage;
}
