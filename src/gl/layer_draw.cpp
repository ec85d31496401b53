// Where the layer meets ES 2.0: the one vertex buffer every batch streams
// through, the ES state brought
// to the layer's only where it differs, and the draw of a batch.

#include <time.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "gl/layer_context.h"
#include "gl/shader_programs.h"

namespace gl11 {
namespace {

// Pairs a layer capability bit with the ES enum that switches it. ApplyEsState walks only these
// pairs, so layer switches outside this table never produce an ES call.
struct EsCapability {
  Capability cap;
  GLenum es;
};
// The switches ES has as capabilities of its own.
constexpr EsCapability kEsCapabilities[] = {
    {kBlend, GL_BLEND},         {kCullFace, GL_CULL_FACE},       {kDepthTest, GL_DEPTH_TEST},
    {kDither, GL_DITHER},       {kScissorTest, GL_SCISSOR_TEST}, {kStencilTest, GL_STENCIL_TEST},
};

// Any batch class other than points or lines falls to the default and is drawn as plain triangles.
GLenum EsMode(PrimitiveClass k) {
  switch (k) {
    case PrimitiveClass::Points: return GL_POINTS;
    case PrimitiveClass::Lines: return GL_LINES;
    default: return GL_TRIANGLES;
  }
}

// Returns false for an unknown name or a texture without level zero. A minification filter of
// GL_NEAREST or GL_LINEAR needs only level zero. Any other filter counts as mipmapped and also
// needs the full chain. For example, GL_LINEAR_MIPMAP_LINEAR with only level zero loaded returns
// false, so the draw goes untextured.
bool TextureComplete(const Context& c, GLuint name) {
  const auto it = c.textures.find(name);
  if (it == c.textures.end() || !it->second.hasLevelZero) return false;
  const GLint f = it->second.minFilter;
  const bool mipmapped = f != GL_NEAREST && f != GL_LINEAR;
  return !mipmapped || it->second.fullChain;
}

// Points the four attribute slots into the interleaved BatchVertex layout of the stream buffer.
// FlushBatch does this once and then relies on batchLayoutSet. DrawBaked re-points position and
// normal at its own buffer and clears that flag, so this runs again before the next batch.
void SetUpVertexLayout(Context& c) {
  const Es2Functions& es = c.es;
  es.BindBuffer(kArrayBuffer, c.vertexBuffer);
  const GLsizei stride = sizeof(BatchVertex);
  // With an array buffer bound, ES reads the pointer argument as a byte offset into that buffer,
  // so the offset is passed disguised as a pointer.
  const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  es.VertexAttribPointer(kPositionSlot, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, position)));
  es.VertexAttribPointer(kNormalSlot, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, normal)));
  es.VertexAttribPointer(kColorSlot, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, color)));
  es.VertexAttribPointer(kTexCoordSlot, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, texCoord)));
  for (GLuint slot : {kPositionSlot, kNormalSlot, kColorSlot, kTexCoordSlot})
    es.EnableVertexAttribArray(slot);
}

}  // namespace

// Measures CPU time of the calling thread, not wall time, so time the thread spends blocked is not
// counted. For example, tv_sec 2 and tv_nsec 500000000 give 2.5.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Brings ES in line with the layer's wanted state (c.a) by comparing it with c.es_state, the
// record of what ES was last told. Only differences produce ES calls, and each call updates that
// record. It runs before every program use and every clear.
void ApplyEsState(Context& c) {
  const Es2Functions& es = c.es;
  auto& now = c.es_state;
  // The XOR sets one bit for each capability whose wanted and recorded settings disagree. For
  // example, blend wanted on but recorded off leaves Bit(kBlend) set, which leads to
  // Enable(GL_BLEND).
  const std::uint64_t differ = c.a.enabled ^ now.enabled;
  if (differ != 0) {
    for (const EsCapability& e : kEsCapabilities) {
      if ((differ & Bit(e.cap)) == 0) continue;
      if (IsOn(c, e.cap)) {
        es.Enable(e.es);
      } else {
        es.Disable(e.es);
      }
    }
    // Switches ES lacks are taken over too, so they never count as differing.
    now.enabled = c.a.enabled;
  }
  // The assignment inside the call updates the record and passes the new value in one step.
  if (now.cullFaceMode != c.a.cullFaceMode) es.CullFace(now.cullFaceMode = c.a.cullFaceMode);
  if (now.frontFace != c.a.frontFace) es.FrontFace(now.frontFace = c.a.frontFace);
  if (now.blendSource != c.a.blendSource || now.blendDestination != c.a.blendDestination) {
    now.blendSource = c.a.blendSource;
    now.blendDestination = c.a.blendDestination;
    es.BlendFunc(now.blendSource, now.blendDestination);
  }
  if (now.boundTexture != c.a.boundTexture) es.BindTexture(GL_TEXTURE_2D, now.boundTexture = c.a.boundTexture);
  // The viewport is compared as four raw GLints, so any single changed field resends all four.
  if (std::memcmp(now.viewport, c.a.viewport, sizeof now.viewport) != 0) {
    std::memcpy(now.viewport, c.a.viewport, sizeof now.viewport);
    es.Viewport(now.viewport[0], now.viewport[1], now.viewport[2], now.viewport[3]);
  }
}

namespace {

// Picks and sets up the program for the layer's state; false (nothing to
// draw with) when it does not build.
bool UseProgramFor(Context& c, unsigned extraFeatures) {
  // ES state is synced first, so the draw that follows sees the layer's capabilities, blend
  // function, texture binding and viewport.
  ApplyEsState(c);
  unsigned features = extraFeatures;
  if (IsOn(c, kLighting)) features |= kFeatureLighting;
  if (IsOn(c, kLight0)) features |= kFeatureLight0;
  // Colour tracking reaches the shader only in GL_AMBIENT_AND_DIFFUSE mode. TrackColorMaterial
  // copies the colour into the material only in that mode as well.
  if (IsOn(c, kColorMaterial) && c.a.colorMaterialMode == GL_AMBIENT_AND_DIFFUSE)
    features |= kFeatureColorMaterial;
  if (IsOn(c, kNormalize)) features |= kFeatureNormalize;
  // Texturing needs both the switch and a complete bound texture; otherwise the draw proceeds
  // without the texture feature.
  if (IsOn(c, kTexture2D) && TextureComplete(c, c.a.boundTexture)) features |= kFeatureTexture;

  // Uniforms come from the top of the projection stack, light 0 and the front material only.
  DrawUniforms u;
  std::memcpy(u.projection, c.projection[c.projectionTop].m, sizeof u.projection);
  const LightSource& light = c.a.lights[0];
  std::memcpy(u.lightPosition, light.position, sizeof u.lightPosition);
  std::memcpy(u.lightAmbient, light.ambient, sizeof u.lightAmbient);
  std::memcpy(u.lightDiffuse, light.diffuse, sizeof u.lightDiffuse);
  std::memcpy(u.lightSpecular, light.specular, sizeof u.lightSpecular);
  std::memcpy(u.modelAmbient, c.a.modelAmbient, sizeof u.modelAmbient);
  std::memcpy(u.materialAmbient, c.a.front.ambient, sizeof u.materialAmbient);
  std::memcpy(u.materialDiffuse, c.a.front.diffuse, sizeof u.materialDiffuse);
  std::memcpy(u.materialSpecular, c.a.front.specular, sizeof u.materialSpecular);
  std::memcpy(u.materialEmission, c.a.front.emission, sizeof u.materialEmission);
  u.shininess = c.a.front.shininess;
  // Batched vertices had the modelview applied on the CPU as they arrived, so their matrices are
  // zeroed. Object-space draws (baked lists) send raw vertices and need the real modelview and
  // normal matrix.
  if (extraFeatures & kFeatureObjectSpace) {
    // The normal matrix is recomputed lazily, only after a modelview change has marked it stale.
    if (c.normalMatrixStale) {
      NormalMatrix(c.modelview[c.modelviewTop], c.normalMatrix);
      c.normalMatrixStale = false;
    }
    std::memcpy(u.modelview, c.modelview[c.modelviewTop].m, sizeof u.modelview);
    std::memcpy(u.normalMatrix, c.normalMatrix, sizeof u.normalMatrix);
  } else {
    std::memset(u.modelview, 0, sizeof u.modelview);
    std::memset(u.normalMatrix, 0, sizeof u.normalMatrix);
  }
  if (c.programs->Use(features, u, &c.counts.programSwitches)) return true;
  // The flag is a function-level static shared by every context, so a build error is printed at
  // most once per process.
  static bool told = false;
  if (!told) std::fprintf(stderr, "%s\n", c.programs->Error().c_str());
  told = true;
  return false;
}

}  // namespace

// An empty batch costs nothing. If ES or the program is unavailable, the batch is discarded rather
// than kept for a later flush.
void FlushBatch(Context& c) {
  if (c.batch.empty()) return;
  if (!EnsureEs(c) || !UseProgramFor(c, 0)) {
    c.batch.clear();
    return;
  }
  const Es2Functions& es = c.es;
  // Only the ES calls fall inside the timed span.
  const double esStart = ThreadCpuSeconds();
  if (!c.batchLayoutSet) {
    SetUpVertexLayout(c);
    c.batchLayoutSet = true;
  }
  // DrawBaked binds its own vertex buffer, so the stream buffer is rebound before each upload.
  es.BindBuffer(kArrayBuffer, c.vertexBuffer);
  // A fresh store each time, so ES need not wait for the last draw's data.
  es.BufferData(kArrayBuffer, static_cast<GLsizeiptr>(c.batch.size() * sizeof(BatchVertex)),
                c.batch.data(), kStreamDraw);
  // The count is vertices, not primitives. For example, six vertices under GL_TRIANGLES draw two
  // triangles.
  es.DrawArrays(EsMode(c.batchClass), 0, static_cast<GLsizei>(c.batch.size()));
  c.counts.esCpuSeconds += ThreadCpuSeconds() - esStart;
  ++c.counts.drawCalls;
  c.batch.clear();
}

// Returns false when ES or the program is unavailable. The caller then plays the list call by
// call.
bool DrawBaked(Context& c, BakedGeometry& baked) {
  if (!EnsureEs(c)) return false;
  // What was batched before the list is drawn before it.
  FlushBatch(c);
  if (!UseProgramFor(c, kFeatureObjectSpace)) return false;
  const Es2Functions& es = c.es;
  const double esStart = ThreadCpuSeconds();
  // Buffers belong to the ES context that made them. Geometry first drawn, or drawn again under a
  // different context, uploads its vertices and indices anew.
  if (baked.esContext != c.esContext) {
    baked.esContext = c.esContext;
    es.GenBuffers(1, &baked.vertexBuffer);
    es.GenBuffers(1, &baked.indexBuffer);
    es.BindBuffer(kArrayBuffer, baked.vertexBuffer);
    // Each vertex is six floats, position then normal, matching the layout Bake produces.
    es.BufferData(kArrayBuffer, static_cast<GLsizeiptr>(baked.vertices.size() * sizeof(float)),
                  baked.vertices.data(), kStaticDraw);
    es.BindBuffer(kElementArrayBuffer, baked.indexBuffer);
    es.BufferData(kElementArrayBuffer, static_cast<GLsizeiptr>(baked.indices.size() * sizeof(GLushort)),
                  baked.indices.data(), kStaticDraw);
  }
  es.BindBuffer(kArrayBuffer, baked.vertexBuffer);
  es.BindBuffer(kElementArrayBuffer, baked.indexBuffer);
  // The stride is 24 bytes, and the normal starts at byte 12.
  constexpr GLsizei kStride = 6 * sizeof(float);
  es.VertexAttribPointer(kPositionSlot, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
  es.VertexAttribPointer(kNormalSlot, 3, GL_FLOAT, GL_FALSE, kStride,
                         reinterpret_cast<const void*>(3 * sizeof(float)));
  es.EnableVertexAttribArray(kPositionSlot);
  es.EnableVertexAttribArray(kNormalSlot);
  // The colour and texture coordinate are the current ones, the same for
  // every vertex of the list.
  es.DisableVertexAttribArray(kColorSlot);
  es.DisableVertexAttribArray(kTexCoordSlot);
  // With the colour and texture-coordinate arrays disabled, ES supplies these constant attribute
  // values to every vertex.
  es.VertexAttrib4fv(kColorSlot, c.a.color);
  es.VertexAttrib2fv(kTexCoordSlot, c.a.texCoord);
  // Clearing the flag makes the next FlushBatch re-point all four slots at the stream buffer and
  // re-enable the colour and texture-coordinate arrays.
  c.batchLayoutSet = false;
  // Bake keeps at most 65536 distinct vertices, which fits GL_UNSIGNED_SHORT indices. It also
  // trims the index count to a multiple of three.
  es.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(baked.indices.size()), GL_UNSIGNED_SHORT, nullptr);
  c.counts.esCpuSeconds += ThreadCpuSeconds() - esStart;
  ++c.counts.drawCalls;
  return true;
}

// Buffers are deleted only when the context that made them is the layer's ready context and is
// current. In every case esContext is cleared, so a later DrawBaked uploads afresh.
void ReleaseBaked(Context& c, BakedGeometry& baked) {
  if (baked.esContext == nullptr) return;
  if (c.esReady && baked.esContext == c.esContext && CurrentEsContext() == c.esContext) {
    c.es.DeleteBuffers(1, &baked.vertexBuffer);
    c.es.DeleteBuffers(1, &baked.indexBuffer);
  }
  baked.esContext = nullptr;
}

}  // namespace gl11
