#pragma once
// The OpenGL ES 2.0 entry points the layer draws with, loaded through the
// loader it was handed as pointers, so they never clash with libGL's symbols
// of the same names and nothing outside ES 2.0 (and WebGL 1) is reachable.

#include <GL/gl.h>

namespace gl11 {

// ES 2.0 names that desktop OpenGL 1.1's header lacks.
constexpr GLenum kArrayBuffer = 0x8892;
constexpr GLenum kElementArrayBuffer = 0x8893;
constexpr GLenum kStreamDraw = 0x88E0;
constexpr GLenum kStaticDraw = 0x88E4;
constexpr GLenum kFragmentShader = 0x8B30;
constexpr GLenum kVertexShader = 0x8B31;
constexpr GLenum kCompileStatus = 0x8B81;
constexpr GLenum kLinkStatus = 0x8B82;
constexpr GLenum kInfoLogLength = 0x8B84;
constexpr GLenum kTexture0 = 0x84C0;

using GLchar = char;
using GLsizeiptr = long;
using GLintptr = long;

struct Es2Functions {
#define ROZEVA_ES2_FUNCTION(ret, name, params) ret(*name) params = nullptr;
#include "gl/es2_function_list.h"
#undef ROZEVA_ES2_FUNCTION
};

// Fills every pointer from the current context through procAddress; false
// (naming the first missing one in *missing) when the context lacks any.
bool LoadEs2Functions(void* (*procAddress)(const char* name), Es2Functions* functions,
                      const char** missing);

}  // namespace gl11
