/*
 * Chooses where the programs' OpenGL calls go. Unless ROZEVA_GL_DIRECT is defined, UseRenderer
 * records the renderer and copies one of two call tables into rozeva_gl; with it, the renderer
 * argument is ignored. Either way the loader is passed to the layer.
 */
#include "gl/renderer.h"

#include "gl/layer.h"

#ifndef ROZEVA_GL_DIRECT
#include "gl/gl_call_table.h"
#endif

namespace gl {
namespace {

#ifndef ROZEVA_GL_DIRECT
// Built from the same call list as the declarations, one gl11 function address per listed call.
const GlCallTable kShaderCalls = {
#define ROZEVA_GL_CALL(ret, member, real, params, args) &gl11::member,
#include "gl/gl_call_list.h"
#undef ROZEVA_GL_CALL
};
Renderer current = Renderer::Fixed;
#else
// Built on the layer alone, every call is the layer's.
Renderer current = Renderer::Shaders;
#endif

}  // namespace

std::optional<Renderer> RendererNamed(const std::string& name) {
  if (name == "fixed") return Renderer::Fixed;
  if (name == "shaders") return Renderer::Shaders;
  return std::nullopt;
}

void UseRenderer(Renderer renderer, const Loader& loader) {
#ifndef ROZEVA_GL_DIRECT
  current = renderer;
  rozeva_gl = renderer == Renderer::Shaders ? kShaderCalls : kLibGlCalls;
#else
  (void)renderer;
#endif
  gl11::UseLoader(loader);
}

Renderer CurrentRenderer() { return current; }

bool DrawsOnEs(Renderer renderer) { return renderer == Renderer::Shaders; }

}  // namespace gl
