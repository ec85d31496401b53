// glGet and glGetError: answered from the state kept on the CPU, never
// from ES.

#include "gl/layer_context.h"

namespace gl11 {
namespace {

// Every value glGet answers, as doubles; the count of values, 0 for an
// unknown name.
int Query(Context& c, GLenum pname, double out[16]) {
  const auto copy = [out](const float* v, int n) {
    for (int i = 0; i < n; ++i) out[i] = v[i];
    return n;
  };
  const int cap = CapabilityOf(pname);
  if (cap >= 0) {
    out[0] = IsOn(c, static_cast<Capability>(cap)) ? 1 : 0;
    return 1;
  }
  switch (pname) {
    case GL_CURRENT_COLOR: return copy(c.a.color, 4);
    case GL_CURRENT_NORMAL: return copy(c.a.normal, 3);
    case GL_CURRENT_TEXTURE_COORDS:
      out[0] = c.a.texCoord[0];
      out[1] = c.a.texCoord[1];
      out[2] = 0;
      out[3] = 1;
      return 4;
    case GL_MODELVIEW_MATRIX: return copy(c.modelview[c.modelviewTop].m, 16);
    case GL_PROJECTION_MATRIX: return copy(c.projection[c.projectionTop].m, 16);
    case GL_LIGHT_MODEL_AMBIENT: return copy(c.a.modelAmbient, 4);
    case GL_VIEWPORT:
      for (int i = 0; i < 4; ++i) out[i] = c.a.viewport[i];
      return 4;
    case GL_UNPACK_ALIGNMENT: out[0] = c.unpackAlignment; return 1;
    case GL_MATRIX_MODE: out[0] = c.a.matrixMode; return 1;
    case GL_LIST_BASE: out[0] = c.a.listBase; return 1;
    case GL_LIST_INDEX: out[0] = c.compilingList; return 1;
    case GL_LIST_MODE: out[0] = c.compilingList != 0 ? c.compileMode : 0; return 1;
    case GL_MAX_TEXTURE_SIZE: out[0] = kMaxTextureSize; return 1;
    case GL_TEXTURE_BINDING_2D: out[0] = c.a.boundTexture; return 1;
    case GL_MODELVIEW_STACK_DEPTH: out[0] = c.modelviewTop + 1; return 1;
    case GL_PROJECTION_STACK_DEPTH: out[0] = c.projectionTop + 1; return 1;
    case GL_ATTRIB_STACK_DEPTH: out[0] = static_cast<double>(c.attribStack.size()); return 1;
    case GL_MAX_MODELVIEW_STACK_DEPTH: out[0] = kModelviewStackDepth; return 1;
    case GL_MAX_PROJECTION_STACK_DEPTH: out[0] = kProjectionStackDepth; return 1;
    case GL_MAX_ATTRIB_STACK_DEPTH: out[0] = kAttribStackDepth; return 1;
    case GL_MAX_LIST_NESTING: out[0] = kListNestingLimit; return 1;
    case GL_CULL_FACE_MODE: out[0] = c.a.cullFaceMode; return 1;
    case GL_FRONT_FACE: out[0] = c.a.frontFace; return 1;
    case GL_BLEND_SRC: out[0] = c.a.blendSource; return 1;
    case GL_BLEND_DST: out[0] = c.a.blendDestination; return 1;
    case GL_COLOR_MATERIAL_FACE: out[0] = c.a.colorMaterialFace; return 1;
    case GL_COLOR_MATERIAL_PARAMETER: out[0] = c.a.colorMaterialMode; return 1;
    default: return 0;
  }
}

// What a glGet call answers; 0 values (after recording the error) for one
// made inside glBegin or for an unknown name.
int Answer(GLenum pname, double out[16]) {
  Context& c = Current();
  if (RefusedInsideBegin(c)) return 0;
  const int n = Query(c, pname, out);
  if (n == 0) SetError(c, GL_INVALID_ENUM);
  return n;
}

}  // namespace

void GetFloatv(GLenum pname, GLfloat* params) {
  double values[16];
  const int n = Answer(pname, values);
  for (int i = 0; i < n; ++i) params[i] = static_cast<GLfloat>(values[i]);
}

void GetIntegerv(GLenum pname, GLint* params) {
  double values[16];
  const int n = Answer(pname, values);
  const bool colour = pname == GL_CURRENT_COLOR || pname == GL_LIGHT_MODEL_AMBIENT;
  for (int i = 0; i < n; ++i) {
    // Colours come back as integers spanning the whole range, as in OpenGL.
    const double v = colour ? values[i] * 2147483647.0 : values[i];
    params[i] = static_cast<GLint>(v < 0 ? v - 0.5 : v + 0.5);
  }
}

GLenum GetError() {
  Context& c = Current();
  if (c.insideBegin) return 0;  // and the error stays for later, as in Mesa
  const GLenum error = c.error;
  c.error = GL_NO_ERROR;
  return error;
}

}  // namespace gl11
