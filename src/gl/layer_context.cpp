// The layer's context from start to end: made on first use, tied to the ES
// context current at the first draw (through the loader the layer was
// handed) and started afresh on another, and gone with what it made in ES.

#include <cstdio>

#include "gl/layer.h"
#include "gl/layer_context.h"
#include "gl/shader_programs.h"

namespace gl11 {
namespace {

gl::Loader loader;

std::unique_ptr<Context>& Slot() {
  static std::unique_ptr<Context> context;
  return context;
}

}  // namespace

void UseLoader(const gl::Loader& given) { loader = given; }

const void* CurrentEsContext() {
  return loader.currentContext != nullptr ? loader.currentContext() : nullptr;
}

Context::Context() {
  modelview[0] = IdentityMatrix();
  projection[0] = IdentityMatrix();
  a.enabled = Bit(kDither);
  const float white[4] = {1, 1, 1, 1};
  Assign4(a.lights[0].diffuse, white);
  Assign4(a.lights[0].specular, white);
  es_state.enabled = Bit(kDither);
}

Context::~Context() {
  // Objects are deleted only in their own context; a gone one took them along.
  if (esReady && CurrentEsContext() == esContext) {
    for (auto& entry : lists) ReleaseBaked(*this, entry.second.baked);
    programs.reset();
    es.DeleteBuffers(1, &vertexBuffer);
  } else if (programs) {
    programs->Abandon();
  }
}

Context& Current() {
  std::unique_ptr<Context>& slot = Slot();
  if (!slot) slot = std::make_unique<Context>();
  return *slot;
}

void ForgetContext() { Slot().reset(); }

bool EnsureEs(Context& c) {
  const void* now = CurrentEsContext();
  if (now == nullptr) return false;
  if (c.esReady && now == c.esContext) return true;
  if (c.esReady) {
    // Another context: the objects made in the old one are not here.
    if (c.programs) c.programs->Abandon();
    c.programs.reset();
    c.textures.clear();
    c.esReady = false;
  }
  const char* missing = nullptr;
  if (!LoadEs2Functions(loader.procAddress, &c.es, &missing)) {
    std::fprintf(stderr, "OpenGL ES 2.0 lacks %s; nothing is drawn\n", missing);
    return false;
  }
  c.esContext = now;
  c.esReady = true;
  c.es.GenBuffers(1, &c.vertexBuffer);
  c.batchLayoutSet = false;
  // The layer hands ES tightly packed rows only.
  c.es.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  c.programs = std::make_unique<ShaderPrograms>(c.es);
  // What a new ES context has.
  c.es_state = {};
  c.es_state.enabled = Bit(kDither);
  return true;
}

Counts TakeCounts() {
  Context& c = Current();
  const Counts counts = c.counts;
  c.counts = Counts();
  return counts;
}

}  // namespace gl11
