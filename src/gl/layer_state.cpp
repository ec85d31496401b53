// The layer's switches, lights, materials, queries, errors and attribute
// stack: all kept on the CPU; a change that the waiting batch must not see
// draws the batch first, and a call that changes nothing costs a compare.

#include <cstring>

#include "gl/layer.h"
#include "gl/layer_context.h"
#include "gl/shader_programs.h"

namespace gl11 {
namespace {

constexpr std::uint64_t kLightingGroup = Bit(kLighting) | Bit(kColorMaterial) | Bit(kLight0) |
                                         Bit(kLight1) | Bit(kLight2) | Bit(kLight3) |
                                         Bit(kLight4) | Bit(kLight5) | Bit(kLight6) | Bit(kLight7);
constexpr std::uint64_t kColorBufferGroup =
    Bit(kAlphaTest) | Bit(kBlend) | Bit(kDither) | Bit(kColorLogicOp) | Bit(kIndexLogicOp);
constexpr std::uint64_t kPolygonGroup =
    Bit(kCullFace) | Bit(kPolygonSmooth) | Bit(kPolygonStipple);
constexpr std::uint64_t kTextureGroup = Bit(kTexture1D) | Bit(kTexture2D) | Bit(kTextureGenQ) |
                                        Bit(kTextureGenR) | Bit(kTextureGenS) |
                                        Bit(kTextureGenT);

bool ValidFace(GLenum face) {
  return face == GL_FRONT || face == GL_BACK || face == GL_FRONT_AND_BACK;
}

bool ValidBlendFactor(GLenum f, bool source) {
  switch (f) {
    case GL_ZERO: case GL_ONE: case GL_SRC_ALPHA: case GL_ONE_MINUS_SRC_ALPHA:
    case GL_DST_ALPHA: case GL_ONE_MINUS_DST_ALPHA:
      return true;
    case GL_SRC_COLOR: case GL_ONE_MINUS_SRC_COLOR:
      return !source;
    case GL_DST_COLOR: case GL_ONE_MINUS_DST_COLOR: case GL_SRC_ALPHA_SATURATE:
      return source;
    default:
      return false;
  }
}

template <typename T>
bool Same(const T& x, const T& y) {
  return std::memcmp(&x, &y, sizeof(T)) == 0;
}

// Whether a batch drawn under `x` would look different under `y`.
bool DrawsDifferently(const Attributes& x, const Attributes& y) {
  return x.enabled != y.enabled || x.cullFaceMode != y.cullFaceMode ||
         x.frontFace != y.frontFace || x.blendSource != y.blendSource ||
         x.blendDestination != y.blendDestination || !Same(x.lights, y.lights) ||
         !Same(x.modelAmbient, y.modelAmbient) || !Same(x.front, y.front) ||
         x.boundTexture != y.boundTexture || !Same(x.viewport, y.viewport) ||
         x.colorMaterialMode != y.colorMaterialMode;
}

// Writes one material property; false for a property glMaterial lacks.
bool SetMaterial(MaterialFace& m, GLenum pname, const GLfloat* p) {
  switch (pname) {
    case GL_AMBIENT: Assign4(m.ambient, p); return true;
    case GL_DIFFUSE: Assign4(m.diffuse, p); return true;
    case GL_SPECULAR: Assign4(m.specular, p); return true;
    case GL_EMISSION: Assign4(m.emission, p); return true;
    case GL_AMBIENT_AND_DIFFUSE: Assign4(m.ambient, p); Assign4(m.diffuse, p); return true;
    case GL_SHININESS: m.shininess = p[0]; return true;
    default: return false;
  }
}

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

void SetEnabled(Capability cap, bool on) {
  Context& c = Current();
  if (IsOn(c, cap) == on) return;
  FlushBatch(c);
  if (on) {
    c.a.enabled |= Bit(cap);
  } else {
    c.a.enabled &= ~Bit(cap);
  }
  // Turning tracking on hands the current colour to the material at once.
  if (cap == kColorMaterial && on) {
    if (c.a.colorMaterialFace != GL_BACK) {
      Assign4(c.a.front.ambient, c.a.color);
      Assign4(c.a.front.diffuse, c.a.color);
    }
    if (c.a.colorMaterialFace != GL_FRONT) {
      Assign4(c.a.back.ambient, c.a.color);
      Assign4(c.a.back.diffuse, c.a.color);
    }
  }
}

}  // namespace

int CapabilityOf(GLenum cap) {
  switch (cap) {
    case GL_ALPHA_TEST: return kAlphaTest;
    case GL_AUTO_NORMAL: return kAutoNormal;
    case GL_BLEND: return kBlend;
    case GL_COLOR_MATERIAL: return kColorMaterial;
    case GL_CULL_FACE: return kCullFace;
    case GL_DEPTH_TEST: return kDepthTest;
    case GL_DITHER: return kDither;
    case GL_FOG: return kFog;
    case GL_LIGHTING: return kLighting;
    case GL_LINE_SMOOTH: return kLineSmooth;
    case GL_LINE_STIPPLE: return kLineStipple;
    case GL_COLOR_LOGIC_OP: return kColorLogicOp;
    case GL_INDEX_LOGIC_OP: return kIndexLogicOp;
    case GL_NORMALIZE: return kNormalize;
    case GL_POINT_SMOOTH: return kPointSmooth;
    case GL_POLYGON_SMOOTH: return kPolygonSmooth;
    case GL_POLYGON_STIPPLE: return kPolygonStipple;
    case GL_SCISSOR_TEST: return kScissorTest;
    case GL_STENCIL_TEST: return kStencilTest;
    case GL_TEXTURE_1D: return kTexture1D;
    case GL_TEXTURE_2D: return kTexture2D;
    case GL_TEXTURE_GEN_Q: return kTextureGenQ;
    case GL_TEXTURE_GEN_R: return kTextureGenR;
    case GL_TEXTURE_GEN_S: return kTextureGenS;
    case GL_TEXTURE_GEN_T: return kTextureGenT;
    default:
      if (cap >= GL_LIGHT0 && cap <= GL_LIGHT7) return kLight0 + static_cast<int>(cap - GL_LIGHT0);
      return -1;
  }
}

void Enable(GLenum cap) {
  Context& c = Current();
  if (Recorded(c, {kOpEnable, cap, 0, {}})) return;
  if (RefusedInsideBegin(c)) return;
  const int index = CapabilityOf(cap);
  if (index < 0) return SetError(c, GL_INVALID_ENUM);
  SetEnabled(static_cast<Capability>(index), true);
}

void Disable(GLenum cap) {
  Context& c = Current();
  if (Recorded(c, {kOpDisable, cap, 0, {}})) return;
  if (RefusedInsideBegin(c)) return;
  const int index = CapabilityOf(cap);
  if (index < 0) return SetError(c, GL_INVALID_ENUM);
  SetEnabled(static_cast<Capability>(index), false);
}

void CullFace(GLenum mode) {
  Context& c = Current();
  if (Recorded(c, {kOpCullFace, mode, 0, {}})) return;
  if (RefusedInsideBegin(c)) return;
  if (!ValidFace(mode)) return SetError(c, GL_INVALID_ENUM);
  if (c.a.cullFaceMode == mode) return;
  FlushBatch(c);
  c.a.cullFaceMode = mode;
}

void FrontFace(GLenum mode) {
  Context& c = Current();
  if (Recorded(c, {kOpFrontFace, mode, 0, {}})) return;
  if (RefusedInsideBegin(c)) return;
  if (mode != GL_CW && mode != GL_CCW) return SetError(c, GL_INVALID_ENUM);
  if (c.a.frontFace == mode) return;
  FlushBatch(c);
  c.a.frontFace = mode;
}

void BlendFunc(GLenum source, GLenum destination) {
  Context& c = Current();
  if (Recorded(c, {kOpBlendFunc, source, destination, {}})) return;
  if (RefusedInsideBegin(c)) return;
  if (!ValidBlendFactor(source, true) || !ValidBlendFactor(destination, false))
    return SetError(c, GL_INVALID_ENUM);
  if (c.a.blendSource == source && c.a.blendDestination == destination) return;
  FlushBatch(c);
  c.a.blendSource = source;
  c.a.blendDestination = destination;
}

void Lightfv(GLenum light, GLenum pname, const GLfloat* params) {
  Context& c = Current();
  ListOp op{kOpLight, light, pname, {}};
  if (params != nullptr) std::memcpy(op.f, params, (pname == GL_SPOT_DIRECTION ? 3 : 4) * sizeof(float));
  if (Recorded(c, op)) return;
  if (RefusedInsideBegin(c)) return;
  if (light < GL_LIGHT0 || light > GL_LIGHT7) return SetError(c, GL_INVALID_ENUM);
  LightSource next = c.a.lights[light - GL_LIGHT0];
  switch (pname) {
    case GL_AMBIENT: Assign4(next.ambient, params); break;
    case GL_DIFFUSE: Assign4(next.diffuse, params); break;
    case GL_SPECULAR: Assign4(next.specular, params); break;
    case GL_POSITION: {
      // Kept in eye space, carried there by the modelview of this moment.
      const float* m = c.modelview[c.modelviewTop].m;
      for (int row = 0; row < 4; ++row)
        next.position[row] = m[row] * params[0] + m[4 + row] * params[1] +
                             m[8 + row] * params[2] + m[12 + row] * params[3];
      break;
    }
    case GL_SPOT_DIRECTION: case GL_SPOT_EXPONENT: case GL_SPOT_CUTOFF:
    case GL_CONSTANT_ATTENUATION: case GL_LINEAR_ATTENUATION: case GL_QUADRATIC_ATTENUATION:
      return;  // accepted; spot lights and attenuation are not drawn
    default:
      return SetError(c, GL_INVALID_ENUM);
  }
  LightSource& current = c.a.lights[light - GL_LIGHT0];
  if (Same(current, next)) return;
  FlushBatch(c);
  current = next;
}

void Materialfv(GLenum face, GLenum pname, const GLfloat* params) {
  Context& c = Current();
  ListOp op{kOpMaterial, face, pname, {}};
  if (params != nullptr) std::memcpy(op.f, params, (pname == GL_SHININESS ? 1 : 4) * sizeof(float));
  if (Recorded(c, op)) return;
  if (!ValidFace(face)) return SetError(c, GL_INVALID_ENUM);
  if (pname == GL_SHININESS && (params[0] < 0 || params[0] > 128)) return SetError(c, GL_INVALID_VALUE);
  MaterialFace front = c.a.front;
  MaterialFace back = c.a.back;
  if (face != GL_BACK && !SetMaterial(front, pname, params)) return SetError(c, GL_INVALID_ENUM);
  if (face != GL_FRONT && !SetMaterial(back, pname, params)) return SetError(c, GL_INVALID_ENUM);
  if (Same(front, c.a.front) && Same(back, c.a.back)) return;
  FlushBatch(c);
  c.a.front = front;
  c.a.back = back;
}

void Materiali(GLenum face, GLenum pname, GLint param) {
  // The one integer property; the others come as four floats.
  if (pname != GL_SHININESS) return SetError(Current(), GL_INVALID_ENUM);
  const GLfloat value = static_cast<GLfloat>(param);
  Materialfv(face, pname, &value);
}

void GetFloatv(GLenum pname, GLfloat* params) {
  Context& c = Current();
  if (RefusedInsideBegin(c)) return;
  double values[16];
  const int n = Query(c, pname, values);
  if (n == 0) return SetError(c, GL_INVALID_ENUM);
  for (int i = 0; i < n; ++i) params[i] = static_cast<GLfloat>(values[i]);
}

void GetIntegerv(GLenum pname, GLint* params) {
  Context& c = Current();
  if (RefusedInsideBegin(c)) return;
  double values[16];
  const int n = Query(c, pname, values);
  if (n == 0) return SetError(c, GL_INVALID_ENUM);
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

void PixelStorei(GLenum pname, GLint param) {
  Context& c = Current();
  if (RefusedInsideBegin(c)) return;
  switch (pname) {
    case GL_UNPACK_ALIGNMENT:
      if (param != 1 && param != 2 && param != 4 && param != 8) return SetError(c, GL_INVALID_VALUE);
      c.unpackAlignment = param;
      return;
    case GL_PACK_ALIGNMENT:
      if (param != 1 && param != 2 && param != 4 && param != 8) return SetError(c, GL_INVALID_VALUE);
      return;  // the layer reads no pixels back
    default:
      return SetError(c, GL_INVALID_ENUM);
  }
}

void PushAttrib(GLbitfield mask) {
  Context& c = Current();
  if (Recorded(c, {kOpPushAttrib, mask, 0, {}})) return;
  if (RefusedInsideBegin(c)) return;
  if (static_cast<int>(c.attribStack.size()) >= kAttribStackDepth)
    return SetError(c, GL_STACK_OVERFLOW);
  c.attribStack.push_back({mask, c.a});
}

void PopAttrib() {
  Context& c = Current();
  if (Recorded(c, {kOpPopAttrib, 0, 0, {}})) return;
  if (RefusedInsideBegin(c)) return;
  if (c.attribStack.empty()) return SetError(c, GL_STACK_UNDERFLOW);
  const SavedAttributes saved = c.attribStack.back();
  c.attribStack.pop_back();
  const Attributes& s = saved.values;
  const GLbitfield mask = saved.mask;
  Attributes next = c.a;
  const auto restoreEnables = [&](std::uint64_t group) {
    next.enabled = (next.enabled & ~group) | (s.enabled & group);
  };
  if (mask & GL_CURRENT_BIT) {
    Assign4(next.color, s.color);
    std::memcpy(next.normal, s.normal, sizeof next.normal);
    std::memcpy(next.texCoord, s.texCoord, sizeof next.texCoord);
  }
  if (mask & GL_ENABLE_BIT) next.enabled = s.enabled;
  if (mask & GL_LIGHTING_BIT) {
    restoreEnables(kLightingGroup);
    std::memcpy(next.lights, s.lights, sizeof next.lights);
    Assign4(next.modelAmbient, s.modelAmbient);
    next.front = s.front;
    next.back = s.back;
    next.colorMaterialFace = s.colorMaterialFace;
    next.colorMaterialMode = s.colorMaterialMode;
  }
  if (mask & GL_POLYGON_BIT) {
    restoreEnables(kPolygonGroup);
    next.cullFaceMode = s.cullFaceMode;
    next.frontFace = s.frontFace;
  }
  if (mask & GL_COLOR_BUFFER_BIT) {
    restoreEnables(kColorBufferGroup);
    next.blendSource = s.blendSource;
    next.blendDestination = s.blendDestination;
  }
  if (mask & GL_DEPTH_BUFFER_BIT) restoreEnables(Bit(kDepthTest));
  if (mask & GL_TEXTURE_BIT) {
    restoreEnables(kTextureGroup);
    next.boundTexture = s.boundTexture;
  }
  if (mask & GL_LIST_BIT) next.listBase = s.listBase;
  if (mask & GL_TRANSFORM_BIT) {
    restoreEnables(Bit(kNormalize));
    next.matrixMode = s.matrixMode;
  }
  if (mask & GL_VIEWPORT_BIT) std::memcpy(next.viewport, s.viewport, sizeof next.viewport);
  if (DrawsDifferently(c.a, next)) FlushBatch(c);
  c.a = next;
}

void Clear(GLbitfield mask) {
  Context& c = Current();
  if (Recorded(c, {kOpClear, mask, 0, {}})) return;
  if (RefusedInsideBegin(c)) return;
  constexpr GLbitfield kKnown =
      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT;
  if ((mask & ~kKnown) != 0) return SetError(c, GL_INVALID_VALUE);
  if (!EnsureEs(c)) return;
  FlushBatch(c);
  ApplyEsState(c);
  // There is no accumulation buffer to clear.
  const GLbitfield esMask = mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (esMask == 0) return;
  const double esStart = ThreadCpuSeconds();
  c.es.Clear(esMask);
  c.counts.esCpuSeconds += ThreadCpuSeconds() - esStart;
}

void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  Context& c = Current();
  ListOp op{kOpViewport, 0, 0, {static_cast<float>(x), static_cast<float>(y),
                                 static_cast<float>(width), static_cast<float>(height)}};
  if (Recorded(c, op)) return;
  if (RefusedInsideBegin(c)) return;
  if (width < 0 || height < 0) return SetError(c, GL_INVALID_VALUE);
  const GLint next[4] = {x, y, width, height};
  if (Same(next, c.a.viewport)) return;
  FlushBatch(c);
  std::memcpy(c.a.viewport, next, sizeof next);
}

void Flush() {
  Context& c = Current();
  if (RefusedInsideBegin(c)) return;
  if (!EnsureEs(c)) return;
  FlushBatch(c);
  const double esStart = ThreadCpuSeconds();
  c.es.Flush();
  c.counts.esCpuSeconds += ThreadCpuSeconds() - esStart;
}

void Finish() {
  Context& c = Current();
  if (RefusedInsideBegin(c)) return;
  if (!EnsureEs(c)) return;
  FlushBatch(c);
  const double esStart = ThreadCpuSeconds();
  c.es.Finish();
  c.counts.esCpuSeconds += ThreadCpuSeconds() - esStart;
}

}  // namespace gl11
