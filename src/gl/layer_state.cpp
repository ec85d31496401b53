// The layer's switches, culling, blending, viewport and pixel store, and
// clearing and flushing: all kept on the CPU; a change that the waiting
// batch must not see draws the batch first, and a call that changes
// nothing costs a compare.

#include <cstring>

#include "gl/layer_context.h"

namespace gl11 {
namespace {

// The source flag selects which side's factors are allowed. GL_SRC_COLOR and its inverse are
// destination-only, and GL_DST_COLOR, its inverse and GL_SRC_ALPHA_SATURATE are source-only. For
// example, BlendFunc(GL_SRC_COLOR, GL_ZERO) fails with GL_INVALID_ENUM.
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

// A switch already in the wanted setting returns without flushing. Otherwise the batch is drawn
// first, so its vertices use the old setting.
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
  if (cap == kColorMaterial && on) TrackColorMaterial(c);
}

}  // namespace

// Returns the capability index, or -1 for an unknown name. The eight lights map onto consecutive
// indices, so GL_LIGHT3 gives kLight0 + 3. Query uses this too, to answer glGet for any switch.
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

namespace {

// glEnable and glDisable.
void Switch(GLenum cap, bool on) {
  Context& c = Current();
  if (!EnterCall(c, {on ? kOpEnable : kOpDisable, cap, 0, {}})) return;
  const int index = CapabilityOf(cap);
  // An unknown capability sets the error and changes nothing.
  if (index < 0) return SetError(c, GL_INVALID_ENUM);
  SetEnabled(static_cast<Capability>(index), on);
}

}  // namespace

void Enable(GLenum cap) { Switch(cap, true); }
void Disable(GLenum cap) { Switch(cap, false); }

void CullFace(GLenum mode) {
  Context& c = Current();
  if (!EnterCall(c, {kOpCullFace, mode, 0, {}})) return;
  if (!ValidFace(mode)) return SetError(c, GL_INVALID_ENUM);
  // Re-setting the current mode returns before the flush.
  if (c.a.cullFaceMode == mode) return;
  FlushBatch(c);
  c.a.cullFaceMode = mode;
}

void FrontFace(GLenum mode) {
  Context& c = Current();
  if (!EnterCall(c, {kOpFrontFace, mode, 0, {}})) return;
  if (mode != GL_CW && mode != GL_CCW) return SetError(c, GL_INVALID_ENUM);
  if (c.a.frontFace == mode) return;
  FlushBatch(c);
  c.a.frontFace = mode;
}

void BlendFunc(GLenum source, GLenum destination) {
  Context& c = Current();
  if (!EnterCall(c, {kOpBlendFunc, source, destination, {}})) return;
  // Both factors are validated before the compare, so an invalid pair errors even when it matches
  // the current one.
  if (!ValidBlendFactor(source, true) || !ValidBlendFactor(destination, false))
    return SetError(c, GL_INVALID_ENUM);
  if (c.a.blendSource == source && c.a.blendDestination == destination) return;
  FlushBatch(c);
  c.a.blendSource = source;
  c.a.blendDestination = destination;
}

void PixelStorei(GLenum pname, GLint param) {
  Context& c = Current();
  // Pixel store goes through no EnterCall and is never recorded into a list.
  if (RefusedInsideBegin(c)) return;
  switch (pname) {
    case GL_UNPACK_ALIGNMENT:
      // Only alignments 1, 2, 4 and 8 are accepted.
      if (param != 1 && param != 2 && param != 4 && param != 8) return SetError(c, GL_INVALID_VALUE);
      c.unpackAlignment = param;
      return;
    case GL_PACK_ALIGNMENT:
      if (param != 1 && param != 2 && param != 4 && param != 8) return SetError(c, GL_INVALID_VALUE);
      // The pack alignment is validated but not stored.
      return;  // the layer reads no pixels back
    default:
      return SetError(c, GL_INVALID_ENUM);
  }
}

void Clear(GLbitfield mask) {
  Context& c = Current();
  if (!EnterCall(c, {kOpClear, mask, 0, {}})) return;
  constexpr GLbitfield kKnown =
      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT;
  // Bits outside the four known buffers give GL_INVALID_VALUE before anything is drawn.
  if ((mask & ~kKnown) != 0) return SetError(c, GL_INVALID_VALUE);
  if (!EnsureEs(c)) return;
  // Pending vertices are drawn before the clear. ApplyEsState then gives the clear the current
  // viewport and switches, such as the scissor test.
  FlushBatch(c);
  ApplyEsState(c);
  // There is no accumulation buffer to clear.
  const GLbitfield esMask = mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // A mask holding only GL_ACCUM_BUFFER_BIT sends nothing to ES.
  if (esMask == 0) return;
  const double esStart = ThreadCpuSeconds();
  c.es.Clear(esMask);
  c.counts.esCpuSeconds += ThreadCpuSeconds() - esStart;
}

void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  Context& c = Current();
  // The ints are stored as floats in the op, and replay casts them back. Integers up to 2^24 in
  // magnitude survive the round trip exactly.
  ListOp op{kOpViewport, 0, 0, {static_cast<float>(x), static_cast<float>(y),
                                 static_cast<float>(width), static_cast<float>(height)}};
  if (!EnterCall(c, op)) return;
  // Zero width or height is accepted; only negative sizes are errors.
  if (width < 0 || height < 0) return SetError(c, GL_INVALID_VALUE);
  const GLint next[4] = {x, y, width, height};
  if (Same(next, c.a.viewport)) return;
  FlushBatch(c);
  std::memcpy(c.a.viewport, next, sizeof next);
}

// The waiting batch is submitted before ES is asked to flush.
void Flush() {
  Context& c = Current();
  if (RefusedInsideBegin(c)) return;
  if (!EnsureEs(c)) return;
  FlushBatch(c);
  const double esStart = ThreadCpuSeconds();
  c.es.Flush();
  c.counts.esCpuSeconds += ThreadCpuSeconds() - esStart;
}

// Only the CPU time this thread spends inside Finish is counted, not time spent blocked waiting
// for ES.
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
