// The page ships one face with its data, DejaVu Sans Condensed Bold
// Oblique: what a Debian desktop with fonts-dejavu-extra delivers for the
// demo's "Impact", bold or not. Every request gets it, as a system gets its
// best match; without the file there is no font at all.

#include "platform/glyphs/font_lookup.h"

#include <sys/stat.h>

namespace platform {
namespace {
constexpr const char* kShippedFace = "DejaVuSansCondensed-BoldOblique.ttf";
constexpr const char* kShippedName = "DejaVu Sans Condensed:style=Bold Oblique";
}  // namespace

std::optional<FontMatch> FindFont(const char*, int, bool) {
  struct stat info {};
  if (stat(kShippedFace, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  FontMatch match;
  match.file = kShippedFace;
  match.fullName = kShippedName;
  return match;
}

}  // namespace platform
