#include "gl/es2_functions.h"

#include "platform/window/gl_context.h"

namespace gl11 {

bool LoadEs2Functions(Es2Functions* functions, const char** missing) {
  *missing = nullptr;
#define ROZEVA_ES2_FUNCTION(ret, name, params)                                            \
  functions->name = reinterpret_cast<ret(*) params>(platform::GlProcAddress("gl" #name)); \
  if (functions->name == nullptr && *missing == nullptr) *missing = "gl" #name;
#include "gl/es2_function_list.h"
#undef ROZEVA_ES2_FUNCTION
  return *missing == nullptr;
}

}  // namespace gl11
