#pragma once
// The table of function pointers every OpenGL 1.1 and GLU call of the
// programs goes through (gl/gl_calls.h names the calls after it).

#include <GL/gl.h>
#include <GL/glu.h>

struct GlCallTable {
#define ROZEVA_GL_CALL(ret, member, real, params, args) ret(*member) params;
#include "gl/gl_call_list.h"
#undef ROZEVA_GL_CALL
};

// The table in use: libGL's and libGLU's functions until gl::UseRenderer
// says otherwise.
extern GlCallTable rozeva_gl;
// libGL's and libGLU's functions: the fixed-function path.
extern const GlCallTable kLibGlCalls;
