// The attribute stack: glPushAttrib saves the whole state, glPopAttrib puts
// back the groups its mask names, drawing the waiting batch first only when
// the restored state would draw it differently.

#include <cstring>

#include "gl/layer_context.h"

namespace gl11 {
namespace {

// The enable bits each mask group owns; PopAttrib takes only these from the saved word. The
// lighting group holds all eight lights, not just GL_LIGHT0.
constexpr std::uint64_t kLightingGroup = Bit(kLighting) | Bit(kColorMaterial) | Bit(kLight0) |
                                         Bit(kLight1) | Bit(kLight2) | Bit(kLight3) |
                                         Bit(kLight4) | Bit(kLight5) | Bit(kLight6) | Bit(kLight7);
constexpr std::uint64_t kColorBufferGroup =
    Bit(kAlphaTest) | Bit(kBlend) | Bit(kDither) | Bit(kColorLogicOp) | Bit(kIndexLogicOp);
constexpr std::uint64_t kPolygonGroup =
    Bit(kCullFace) | Bit(kPolygonSmooth) | Bit(kPolygonStipple);
// The texture group also holds the texture-generation switches.
constexpr std::uint64_t kTextureGroup = Bit(kTexture1D) | Bit(kTexture2D) | Bit(kTextureGenQ) |
                                        Bit(kTextureGenR) | Bit(kTextureGenS) |
                                        Bit(kTextureGenT);

// Whether a batch drawn under `x` would look different under `y`.
bool DrawsDifferently(const Attributes& x, const Attributes& y) {
  // Compares only what the batch draw reads; colour, normal, texture coordinate, list base and
  // matrix mode stay out, as batched vertices already carry colour and eye-space positions.
  return x.enabled != y.enabled || x.cullFaceMode != y.cullFaceMode ||
         x.frontFace != y.frontFace || x.blendSource != y.blendSource ||
         x.blendDestination != y.blendDestination || !Same(x.lights, y.lights) ||
         !Same(x.modelAmbient, y.modelAmbient) || !Same(x.front, y.front) ||
         x.boundTexture != y.boundTexture || !Same(x.viewport, y.viewport) ||
         x.colorMaterialMode != y.colorMaterialMode;
}

}  // namespace

void PushAttrib(GLbitfield mask) {
  Context& c = Current();
  // While a list compiles, the push is recorded with the mask; between glBegin and glEnd it is
  // refused.
  if (!EnterCall(c, {kOpPushAttrib, mask, 0, {}})) return;
  if (static_cast<int>(c.attribStack.size()) >= kAttribStackDepth)
    return SetError(c, GL_STACK_OVERFLOW);
  // The whole Attributes is saved whatever the mask; the mask only decides what PopAttrib puts
  // back. Pushing changes no state, so no flush is needed.
  c.attribStack.push_back({mask, c.a});
}

void PopAttrib() {
  Context& c = Current();
  if (!EnterCall(c, {kOpPopAttrib, 0, 0, {}})) return;
  if (c.attribStack.empty()) return SetError(c, GL_STACK_UNDERFLOW);
  // Copied before pop_back, which would leave a reference dangling.
  const SavedAttributes saved = c.attribStack.back();
  c.attribStack.pop_back();
  const Attributes& s = saved.values;
  const GLbitfield mask = saved.mask;
  // The restored state is built in a copy so it can be compared with the live one before anything
  // is flushed.
  Attributes next = c.a;
  const auto restoreEnables = [&](std::uint64_t group) {
    // With blend saved on and now off, and cull face now on, popping GL_COLOR_BUFFER_BIT turns
    // blend back on and leaves cull face on.
    next.enabled = (next.enabled & ~group) | (s.enabled & group);
  };
  if (mask & GL_CURRENT_BIT) {
    Assign4(next.color, s.color);
    std::memcpy(next.normal, s.normal, sizeof next.normal);
    std::memcpy(next.texCoord, s.texCoord, sizeof next.texCoord);
  }
  // All group bits come from the same saved word, so this full replacement and the group restores
  // below agree in any order.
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
  // The waiting batch is drawn under the old state first; a pop that changes nothing drawn lets
  // the batch keep growing.
  if (DrawsDifferently(c.a, next)) FlushBatch(c);
  c.a = next;
}

}  // namespace gl11
