/*
 * Fills the ES 2.0 pointer table from the function list, asking the loader for each name with its
 * gl prefix.
 */
#include "gl/es2_functions.h"

namespace gl11 {

bool LoadEs2Functions(void* (*procAddress)(const char* name), Es2Functions* functions,
                      const char** missing) {
  *missing = nullptr;
// Lookup goes on after a miss, so *missing keeps the first absent name while later pointers are
// still filled.
#define ROZEVA_ES2_FUNCTION(ret, name, params)                                \
  functions->name = reinterpret_cast<ret(*) params>(procAddress("gl" #name)); \
  if (functions->name == nullptr && *missing == nullptr) *missing = "gl" #name;
#include "gl/es2_function_list.h"
#undef ROZEVA_ES2_FUNCTION
  return *missing == nullptr;
}

}  // namespace gl11
