/*
 * Turns Mesa's shader cache off when its base folder is missing, unless the user already set
 * either Mesa cache variable; a value already there is never overwritten.
 */
#include "platform/window/desktop/shader_cache.h"

#include <sys/stat.h>

#include <cstdlib>

namespace platform {
namespace {

bool IsFolder(const char* path) {
  struct stat info {};
  return path != nullptr && path[0] != '\0' && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

void KeepShaderCacheToAnExistingHome() {
  if (IsSet("MESA_SHADER_CACHE_DISABLE") || IsSet("MESA_SHADER_CACHE_DIR")) return;
  // An XDG_CACHE_HOME naming no folder disables the cache even when HOME exists; HOME is consulted
  // only when XDG_CACHE_HOME is unset or empty.
  const char* base = IsSet("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : std::getenv("HOME");
  if (!IsFolder(base)) setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
}

}  // namespace platform
