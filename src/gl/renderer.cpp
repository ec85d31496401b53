#include "gl/renderer.h"

#include "gl/layer.h"
#include "platform/window/gl_context.h"

#ifndef ROZEVA_GL_DIRECT
#include "gl/gl_call_table.h"
#endif

namespace gl {
namespace {

#ifndef ROZEVA_GL_DIRECT
const GlCallTable kShaderCalls = {
#define ROZEVA_GL_CALL(ret, member, real, params, args) &gl11::member,
#include "gl/gl_call_list.h"
#undef ROZEVA_GL_CALL
};
Renderer current = Renderer::Fixed;
#else
// Built on the layer alone, every call is the layer's, and every context
// it draws on is an ES one from the start.
Renderer current = Renderer::Shaders;
const bool esContexts = (platform::RequestGlApi(platform::GlApi::Es2), true);
#endif

}  // namespace

std::optional<Renderer> RendererNamed(const std::string& name) {
  if (name == "fixed") return Renderer::Fixed;
  if (name == "shaders") return Renderer::Shaders;
  return std::nullopt;
}

void UseRenderer(Renderer renderer) {
#ifndef ROZEVA_GL_DIRECT
  current = renderer;
  rozeva_gl = renderer == Renderer::Shaders ? kShaderCalls : kLibGlCalls;
#else
  (void)renderer;
#endif
  platform::RequestGlApi(current == Renderer::Shaders ? platform::GlApi::Es2 : platform::GlApi::Desktop);
}

Renderer CurrentRenderer() { return current; }

}  // namespace gl
