#include "platform/window/desktop/offscreen_gl.h"

#include <SDL.h>

#include "platform/window/desktop/gl_api_attributes.h"
#include "platform/window/desktop/shader_cache.h"
#include "platform/window/desktop/window_internal.h"
#include "platform/window/gl_context.h"

namespace platform {
namespace {

constexpr char kOffscreenDriver[] = "offscreen";

bool HasDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = SDL_getenv(variable);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

bool DrawWithoutDisplayIfNone() {
  // Opening and closing an X connection just before SDL starts its video
  // makes SDL's start fail now and then, so the display is tried by
  // starting the video the windows use, which then stays up. A DISPLAY
  // naming no server, or a Wayland display alone, is no display to draw on.
  if (HasDisplay() && EnsureVideo()) return true;
  // Set as the user would set it, so that it counts as a driver chosen on
  // purpose, not as a fallback to a driver that shows nothing.
  SDL_setenv("SDL_VIDEODRIVER", kOffscreenDriver, 1);
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
    if (SDL_strcmp(SDL_GetVideoDriver(i), kOffscreenDriver) == 0) return true;
  return false;
}

OffscreenGl::OffscreenGl(int width, int height) {
  KeepShaderCacheToAnExistingHome();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = SDL_GetError();
    return;
  }
  RequestGlApiAttributes();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    error_ = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  window_ = window;
  context_ = SDL_GL_CreateContext(window);
  if (context_ == nullptr) error_ = SDL_GetError();
}

OffscreenGl::~OffscreenGl() {
  if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_ != nullptr) {
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void OffscreenGl::MakeCurrent() {
  if (context_ != nullptr)
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

}  // namespace platform
