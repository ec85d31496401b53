#include "frame/renderer_start.h"

#include "platform/window/gl_context.h"

gl::Loader PlatformGlLoader() {
  gl::Loader loader;
  loader.procAddress = platform::GlProcAddress;
  loader.currentContext = platform::CurrentGlContextId;
  return loader;
}

void StartRenderer(gl::Renderer renderer) {
  gl::UseRenderer(renderer, PlatformGlLoader());
  // The renderer in use, which built on the layer alone is the layer whatever was asked.
  platform::RequestGlApi(gl::DrawsOnEs(gl::CurrentRenderer()) ? platform::GlApi::Es2
                                                              : platform::GlApi::Desktop);
}
