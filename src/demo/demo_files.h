#pragma once
// The files the demo reads from its working directory: one texture per cube
// face, in face-slot order, and the music module.

#include <iterator>
#include <string>
#include <vector>

inline constexpr const char* kTextureFiles[6] = {"di03.bmp", "de04.bmp", "ze05.bmp",
                                                 "re07.bmp", "va08.bmp", "du09.bmp"};
inline constexpr const char* kModuleFile = "ru-rudad.it";

// All seven, for finding the folder that holds them.
inline std::vector<std::string> DemoFileNames() {
  std::vector<std::string> names(std::begin(kTextureFiles), std::end(kTextureFiles));
  names.push_back(kModuleFile);
  return names;
}
