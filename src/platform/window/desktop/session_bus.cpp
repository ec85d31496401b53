#include "platform/window/desktop/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace platform {
namespace {

constexpr char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// A transport libdbus does not know: the connection fails at once.
constexpr char kNoBusAddress[] = "disabled:";
// The user's bus, as libdbus looks for it.
constexpr char kUserBusInRuntimeFolder[] = "/bus";

bool UserBusExists() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  struct stat info {};
  const std::string path = std::string(runtime) + kUserBusInRuntimeFolder;
  return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

void KeepToTheDesktopsSessionBus() {
  // Set, even empty, it is the only address libdbus tries.
  if (std::getenv(kAddressVariable) != nullptr || UserBusExists()) return;
  setenv(kAddressVariable, kNoBusAddress, 1);
}

}  // namespace platform
