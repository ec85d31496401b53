// The layer under the real names (glBegin, gluLookAt...), for the build on
// the layer alone: the programs' calls link straight to it, and a call the
// layer lacks is a link error there, since libGL is not linked at all.

#include "gl/layer.h"

extern "C" {
#define ROZEVA_GL_CALL(ret, member, real, params, args) \
  ret real params { return gl11::member args; }
#include "gl/gl_call_list.h"
#undef ROZEVA_GL_CALL
}
