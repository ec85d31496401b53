#pragma once
// Finding a font file by face name, weight and italic flag, the way a
// program asks the system for a font by name: the system always delivers
// the face it has that fits best, unless it has no fonts at all.

#include <optional>
#include <string>

namespace platform {

// Weights as the program asks for them (100 thin ... 900 black).
constexpr int kFontWeightNormal = 400;
constexpr int kFontWeightBold = 700;

struct FontMatch {
  std::string file;    // path of the font file
  int faceIndex = 0;   // face inside the file (collections)
  std::string fullName;  // what the system found, for the record
  // Shear/scale the system wants applied to the outlines (a synthetic
  // oblique when the family has no italic face), row-major 2x2.
  double matrix[4] = {1.0, 0.0, 0.0, 1.0};
};

// The face the system delivers for this request, or nothing when it has no
// font at all. A null or empty name asks for the default face.
std::optional<FontMatch> FindFont(const char* faceName, int weight, bool italic);

}  // namespace platform
