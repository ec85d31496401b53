#pragma once
// Include this where <GL/gl.h> and <GL/glu.h> would be included. The code
// keeps calling glBegin, glVertex3f, gluLookAt...; each such call goes
// through a table of function pointers, like a GL loader's, that holds
// either libGL's and libGLU's own functions (the fixed-function path, the
// default) or the shader layer's (gl/renderer.h picks at start).
//
// Built with ROZEVA_GL_DIRECT, the calls are plain calls of the real names;
// the build on the layer alone links them to the layer itself.

#include <GL/gl.h>
#include <GL/glu.h>

#ifndef ROZEVA_GL_DIRECT

#include "gl/gl_call_table.h"

#define glBegin rozeva_gl.Begin
#define glEnd rozeva_gl.End
#define glVertex2f rozeva_gl.Vertex2f
#define glVertex3f rozeva_gl.Vertex3f
#define glVertex3fv rozeva_gl.Vertex3fv
#define glNormal3f rozeva_gl.Normal3f
#define glNormal3fv rozeva_gl.Normal3fv
#define glTexCoord2f rozeva_gl.TexCoord2f
#define glColor3ub rozeva_gl.Color3ub
#define glColor4ub rozeva_gl.Color4ub
#define glMatrixMode rozeva_gl.MatrixMode
#define glLoadIdentity rozeva_gl.LoadIdentity
#define glPushMatrix rozeva_gl.PushMatrix
#define glPopMatrix rozeva_gl.PopMatrix
#define glTranslatef rozeva_gl.Translatef
#define glTranslated rozeva_gl.Translated
#define glScalef rozeva_gl.Scalef
#define glRotatef rozeva_gl.Rotatef
#define glEnable rozeva_gl.Enable
#define glDisable rozeva_gl.Disable
#define glCullFace rozeva_gl.CullFace
#define glFrontFace rozeva_gl.FrontFace
#define glBlendFunc rozeva_gl.BlendFunc
#define glLightfv rozeva_gl.Lightfv
#define glMaterialfv rozeva_gl.Materialfv
#define glMateriali rozeva_gl.Materiali
#define glGetFloatv rozeva_gl.GetFloatv
#define glGetIntegerv rozeva_gl.GetIntegerv
#define glGetError rozeva_gl.GetError
#define glClear rozeva_gl.Clear
#define glViewport rozeva_gl.Viewport
#define glFlush rozeva_gl.Flush
#define glFinish rozeva_gl.Finish
#define glGenTextures rozeva_gl.GenTextures
#define glDeleteTextures rozeva_gl.DeleteTextures
#define glBindTexture rozeva_gl.BindTexture
#define glTexParameteri rozeva_gl.TexParameteri
#define glPixelStorei rozeva_gl.PixelStorei
#define glGenLists rozeva_gl.GenLists
#define glNewList rozeva_gl.NewList
#define glEndList rozeva_gl.EndList
#define glDeleteLists rozeva_gl.DeleteLists
#define glListBase rozeva_gl.ListBase
#define glCallList rozeva_gl.CallList
#define glCallLists rozeva_gl.CallLists
#define glPushAttrib rozeva_gl.PushAttrib
#define glPopAttrib rozeva_gl.PopAttrib
#define gluLookAt rozeva_gl.LookAt
#define gluPerspective rozeva_gl.Perspective
#define gluBuild2DMipmaps rozeva_gl.Build2DMipmaps

// Every call of gl/gl_call_list.h must be routed above, through its own
// member: each real name, as the #defines leave it, is checked against the
// list's member here, so a call added to the list without its #define (or
// routed to another member) fails to compile.
namespace rozeva_gl_calls {
constexpr bool SameText(const char* a, const char* b) {
  return *a == *b && (*a == '\0' || SameText(a + 1, b + 1));
}
}  // namespace rozeva_gl_calls
#define ROZEVA_GL_TEXT(name) #name
#define ROZEVA_GL_ROUTED(name) ROZEVA_GL_TEXT(name)
#define ROZEVA_GL_CALL(ret, member, real, params, args)                                    \
  static_assert(rozeva_gl_calls::SameText(ROZEVA_GL_ROUTED(real), "rozeva_gl." #member), \
                #member " is not routed through rozeva_gl." #member);
#include "gl/gl_call_list.h"
#undef ROZEVA_GL_CALL
#undef ROZEVA_GL_ROUTED
#undef ROZEVA_GL_TEXT

#endif  // ROZEVA_GL_DIRECT
