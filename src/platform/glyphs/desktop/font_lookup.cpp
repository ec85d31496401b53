#include "platform/glyphs/font_lookup.h"

#include <fontconfig/fontconfig.h>

namespace platform {
namespace {

// Impact is one heavy, condensed sans face. Where a system lacks it, its
// generic substitute would be a plain-width book sans (or worse, whatever
// face covers the most languages), which loses the look entirely. This rule
// keeps Impact first, so a system that has it still gets it, and behind it
// puts the condensed sans families we can expect, asked for at the heaviest
// weight and narrowest width; fontconfig then takes the nearest face it has.
// DejaVu Sans Condensed comes with the install step, so it is what a Debian
// machine without Impact delivers (Bold, or Bold Oblique for italic).
constexpr char kImpactSubstituteRule[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="pattern">
    <test qual="any" name="family" compare="eq"><string>Impact</string></test>
    <edit name="family" mode="append" binding="strong">
      <string>DejaVu Sans Condensed</string>
      <string>Nimbus Sans Narrow</string>
      <string>Liberation Sans Narrow</string>
      <string>Arial Narrow</string>
    </edit>
    <edit name="weight" mode="assign" binding="strong"><const>black</const></edit>
    <edit name="width" mode="assign" binding="strong"><const>condensed</const></edit>
  </match>
</fontconfig>
)";

std::string StringOf(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) return {};
  return reinterpret_cast<const char*>(value);
}

}  // namespace

std::optional<FontMatch> FindFont(const char* faceName, int weight, bool italic) {
  // A private configuration per lookup: the system's own, plus our rule,
  // without touching the process-wide one other libraries share. A font is
  // looked up once per run, so its cost (a few milliseconds) does not matter.
  FcConfig* config = FcInitLoadConfig();
  if (config == nullptr) return std::nullopt;
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kImpactSubstituteRule),
                                 FcFalse);
  if (!FcConfigBuildFonts(config)) {
    FcConfigDestroy(config);
    return std::nullopt;
  }

  FcPattern* pattern = FcPatternCreate();
  if (faceName != nullptr && faceName[0] != '\0')
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName));
  FcPatternAddDouble(pattern, FC_WEIGHT, FcWeightFromOpenTypeDouble(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);

  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pattern, &result);
  std::optional<FontMatch> match;
  if (found != nullptr) {
    FontMatch m;
    m.file = StringOf(found, FC_FILE);
    int index = 0;
    if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) m.faceIndex = index;
    m.fullName = StringOf(found, FC_FULLNAME);
    FcMatrix* matrix = nullptr;
    if (FcPatternGetMatrix(found, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix != nullptr) {
      m.matrix[0] = matrix->xx;
      m.matrix[1] = matrix->xy;
      m.matrix[2] = matrix->yx;
      m.matrix[3] = matrix->yy;
    }
    if (!m.file.empty()) match = m;
    FcPatternDestroy(found);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return match;
}

}  // namespace platform
