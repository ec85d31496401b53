// OpenGL on the page is WebGL 1 (OpenGL ES 2.0) on the canvas. The pixel
// format is the canvas's: 8-bit RGB channels, no alpha (the page behind
// never shows through), a 24-bit depth buffer. Presenting a frame hands
// control back to the browser until its next animation frame.

#include "platform/window/gl_context.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include "platform/window/browser/window_internal.h"

namespace platform {

class GlContext {
 public:
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = 0;
  Window* window = nullptr;
};

namespace {

constexpr int kOnlyFormat = 1;
constexpr int kColorBits = 24;
constexpr int kDepthBits = 24;

GlContext* current = nullptr;
GlContext* made = nullptr;  // the canvas holds one WebGL context

bool IsPage(const Window* window) { return window != nullptr && window == PageWindow(); }

// Resolves at the next animation frame, so that the frame just drawn is
// shown and the page stays responsive between frames.
EM_ASYNC_JS(void, WaitForAnimationFrame, (), {
  await new Promise(resolve => requestAnimationFrame(resolve));
});

EM_JS(void, NoteFramePresented, (double presented), {
  const status = window.rozevaStatus;
  if (!status) return;
  status.frames = presented;
  if (status.okAt !== undefined && status.firstFrameAt === undefined) status.firstFrameAt = performance.now();
});

}  // namespace

int ChoosePixelFormat(Window* window, const PixelFormatDescriptor&) {
  return IsPage(window) ? kOnlyFormat : 0;
}

bool SetPixelFormat(Window* window, int format, const PixelFormatDescriptor&) {
  if (!IsPage(window) || format != kOnlyFormat) return false;
  if (window->pixelFormat != 0 && window->pixelFormat != format) return false;
  window->pixelFormat = format;
  return true;
}

bool DescribePixelFormat(Window* window, int* colorBits, int* depthBits) {
  if (!IsPage(window) || window->pixelFormat == 0) return false;
  if (colorBits != nullptr) *colorBits = kColorBits;
  if (depthBits != nullptr) *depthBits = kDepthBits;
  return true;
}

GlContext* CreateGlContext(Window* window) {
  if (!IsPage(window) || window->pixelFormat == 0 || made != nullptr) return nullptr;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;  // the desktop's formats have no multisampling either
  attributes.premultipliedAlpha = EM_FALSE;
  // The picture stays on the canvas after it is shown, so that a
  // screenshot taken at any moment holds the last frame.
  attributes.preserveDrawingBuffer = EM_TRUE;
  attributes.majorVersion = 1;
  attributes.minorVersion = 0;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context("#canvas", &attributes);
  if (handle <= 0) return nullptr;
  made = new GlContext{handle, window};
  return made;
}

bool MakeCurrent(Window* window, GlContext* context) {
  if (context == nullptr) {
    emscripten_webgl_make_context_current(0);
    current = nullptr;
    return true;
  }
  if (context != made || window != context->window || !IsPage(window)) return false;
  if (emscripten_webgl_make_context_current(context->handle) != EMSCRIPTEN_RESULT_SUCCESS) return false;
  current = context;
  return true;
}

GlContext* GetCurrentGlContext() { return current; }

bool HasCurrentGlContext() { return current != nullptr; }

void DeleteGlContext(GlContext* context) {
  if (context == nullptr || context != made) return;
  if (current == context) MakeCurrent(nullptr, nullptr);
  emscripten_webgl_destroy_context(context->handle);
  delete made;
  made = nullptr;
}

void DeleteContextsOf(const Window* window) {
  if (made != nullptr && made->window == window) DeleteGlContext(made);
}

// The page draws with WebGL alone: the request is noted and changes nothing.
namespace {
GlApi requested = GlApi::Es2;
}  // namespace

void RequestGlApi(GlApi api) { requested = api; }
GlApi RequestedGlApi() { return requested; }

void* GlProcAddress(const char* name) { return emscripten_webgl1_get_proc_address(name); }

const void* CurrentGlContextId() { return current; }

void SwapBuffers(Window* window) {
  if (!IsPage(window) || made == nullptr || made->window != window) return;
  ++window->presented;
  NoteFramePresented(static_cast<double>(window->presented));
  WaitForAnimationFrame();
}

std::uint64_t PresentedFrames(Window* window) { return IsPage(window) ? window->presented : 0; }

}  // namespace platform
