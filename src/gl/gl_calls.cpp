// The dispatch table behind gl/gl_calls.h, filled with libGL's and
// libGLU's own functions: the fixed-function path, until the shader
// renderer is chosen. (This file includes the table alone, so the real
// names are not taken for the table's members.)

#include "gl/gl_call_table.h"

constexpr GlCallTable kLibGlCalls = {
#define ROZEVA_GL_CALL(ret, member, real, params, args) &::real,
#include "gl/gl_call_list.h"
#undef ROZEVA_GL_CALL
};

// Set before any code runs, as the table is a constant.
GlCallTable rozeva_gl = kLibGlCalls;
