#pragma once
// The modules a player has loaded, owned until freed; a handle is valid
// only while it is held here.

#include <memory>
#include <vector>

#include "platform/sound/music_module.h"
#include "platform/sound/music_player.h"

namespace platform {

class LoadedModules {
 public:
  // The empty handle when the file cannot be loaded.
  ModuleHandle Load(const char* file);
  bool Holds(ModuleHandle module) const;
  void Free(ModuleHandle module);
  void Clear() { modules_.clear(); }

 private:
  std::vector<std::unique_ptr<MusicModule>> modules_;
};

}  // namespace platform
