/*
 * Maps class names to window procedures in a map built on first use.
 */
#include "platform/window/window_classes.h"

#include <map>
#include <string>

namespace platform {
namespace {

std::map<std::string, WindowProc>& Classes() {
  static std::map<std::string, WindowProc> classes;
  return classes;
}

}  // namespace

bool RegisterWindowClass(const char* className, WindowProc procedure) {
  if (className == nullptr || *className == '\0' || procedure == nullptr) return false;
  // emplace leaves an existing entry untouched and reports false, so a duplicate name keeps its
  // first procedure.
  return Classes().emplace(className, procedure).second;
}

void UnregisterWindowClass(const char* className) {
  if (className != nullptr) Classes().erase(className);
}

WindowProc FindWindowClass(const char* className) {
  // A null name is looked up as empty, which registration never stores.
  const auto found = Classes().find(className != nullptr ? className : "");
  return found != Classes().end() ? found->second : nullptr;
}

}  // namespace platform
