#pragma once
// The OpenGL 1.1 layer over OpenGL ES 2.0: the fixed-function calls the
// programs make, each as a function of namespace gl11 with the signature of
// the real call (gl11::Begin stands for glBegin, gl11::LookAt for
// gluLookAt). gl/gl_calls.h routes the programs' calls here when the
// shader renderer is chosen.
//
// The layer includes nothing of the program's: whoever starts it hands it
// its loader (gl/gl_loader.h: an ES entry point by name and the current
// context's id) through gl::UseRenderer or UseLoader, as a GL loader is
// handed a get-proc-address function, and makes the ES contexts the layer
// draws on (the program's start does both: frame/renderer_start.cpp).
//
// The files, one concern each: the calls in gl_call_list.h; the context's
// state in layer_context.h and its life (made, tied to an ES context,
// ended) in layer_context.cpp; immediate mode in layer_vertices.cpp,
// matrices in layer_matrices.cpp, switches, viewport and clearing in
// layer_state.cpp, lights and materials in layer_lighting.cpp, glGet and
// glGetError in layer_queries.cpp, the attribute stack in
// layer_attributes.cpp, display lists in layer_lists.cpp, textures in
// layer_textures.cpp; the draw on ES in layer_draw.cpp with the shaders
// of shader_programs.cpp.
//
// Implemented features:
//  - immediate mode (points, lines, line strips and loops, triangles, strips,
//    fans, quads, quad strips, polygons) carried to eye space on the CPU,
//    batched into one vertex buffer and drawn with as few draw calls as the
//    state allows; quads split along the diagonal Mesa's rasterizer takes;
//  - the current colour, normal and texture coordinate, carried over between
//    primitives and frames; a normal given after a vertex applies to the next;
//  - the modelview and projection stacks, glTranslate/Rotate/Scale,
//    gluLookAt and gluPerspective with the float arithmetic of Mesa and GLU;
//  - the 1.1 lighting equation per vertex for GL_LIGHT0 (positional or
//    directional; ambient, diffuse, specular; infinite viewer, no
//    attenuation or spot), the light model's ambient, the front material,
//    GL_COLOR_MATERIAL tracking ambient and diffuse, GL_NORMALIZE;
//  - 2-D textures in GL_MODULATE, with gluBuild2DMipmaps' scaling and box
//    filter, filters and wraps, completeness as OpenGL judges it;
//  - back-face culling, front face, depth test, blending, dithering;
//  - display lists (compile, compile and execute, nesting, glListBase with
//    glCallLists of bytes, shorts or ints); a list of lit triangles that
//    then moves the origin (a glyph) is kept as indexed geometry in buffers
//    of its own and drawn in one call; glPushAttrib/glPopAttrib of the
//    current, enable, lighting, polygon, colour-buffer, depth-buffer,
//    texture, list, transform and viewport groups;
//  - OpenGL's errors (GL_INVALID_ENUM, GL_INVALID_VALUE,
//    GL_INVALID_OPERATION, stack overflow and underflow) kept until
//    glGetError reads them; a call in error changes nothing.
// Missing features:
//  - lights 1 to 7, attenuation, spot lights, a local viewer, two-sided
//    lighting, back materials, emission and ambient tracking modes other
//    than GL_AMBIENT_AND_DIFFUSE: accepted and stored, not drawn;
//  - fog, alpha test, stipples, smoothing, logic op, texture generation, 1-D
//    textures, texture environments other than GL_MODULATE: the switches are
//    accepted and queryable but change no pixel;
//  - texture images other than unsigned bytes without format conversion;
//  - a glMaterial between glBegin and glEnd applies to the whole primitive;
//  - the texture matrix: glMatrixMode(GL_TEXTURE) is refused with
//    GL_INVALID_ENUM;
//  - anything the programs never call (no glTexImage2D of its own, no
//    glClearColor, no feedback or selection).

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>

#include "gl/gl_loader.h"

namespace gl11 {

#define ROZEVA_GL_CALL(ret, member, real, params, args) ret member params;
#include "gl/gl_call_list.h"
#undef ROZEVA_GL_CALL

// The loader of the ES contexts the layer draws on (gl::UseRenderer hands
// it on); without one, nothing is drawn.
void UseLoader(const gl::Loader& loader);

// Forgets every object and state, as for a new context; the next call
// starts afresh on whatever context is current then.
void ForgetContext();

// What the layer did since the last reset of these counts.
struct Counts {
  std::uint64_t vertices = 0;   // given to glVertex, including from lists
  std::uint64_t drawCalls = 0;  // ES draws issued
  std::uint64_t programSwitches = 0;
  // Processor time this thread spent inside ES calls that draw, clear or
  // wait: what the layer hands on, not what it costs itself.
  double esCpuSeconds = 0;
};
Counts TakeCounts();

}  // namespace gl11
