/*
 * Owns loaded modules through unique_ptrs and hands out their raw pointers as handles. The modules
 * stay in place as the vector grows, and a handle is invalid once freed or cleared.
 */
#include "platform/sound/loaded_modules.h"

#include <algorithm>

namespace platform {

ModuleHandle LoadedModules::Load(const char* file) {
  std::unique_ptr<MusicModule> module = MusicModule::Open(file);
  if (module == nullptr) return nullptr;
  modules_.push_back(std::move(module));
  return modules_.back().get();
}

bool LoadedModules::Holds(ModuleHandle module) const {
  if (module == nullptr) return false;
  // A linear search. A null handle is never held, since failed loads are not stored.
  return std::any_of(modules_.begin(), modules_.end(),
                     [module](const std::unique_ptr<MusicModule>& m) { return m.get() == module; });
}

void LoadedModules::Free(ModuleHandle module) {
  modules_.erase(std::remove_if(modules_.begin(), modules_.end(),
                                [module](const std::unique_ptr<MusicModule>& m) { return m.get() == module; }),
                 modules_.end());
}

}  // namespace platform
