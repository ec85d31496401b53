/*
 * Gives windows OpenGL through SDL in a fixed order: ChoosePixelFormat, SetPixelFormat,
 * CreateGlContext, MakeCurrent, then SwapBuffers. Choosing tries candidate formats until SDL can
 * make the window with OpenGL, and stores the 1-based index as the window's format. Setting only
 * fixes that same number. Creating needs a fixed format and records the bits the context really
 * got. Each GlContext pairs an SDL context with its window and stays in one registry until
 * DeleteGlContext or DeleteContextsOf removes and frees it.
 */
#include "platform/window/gl_context.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/window/desktop/gl_api_attributes.h"
#include "platform/window/desktop/swap_interval.h"
#include "platform/window/desktop/window_internal.h"

namespace platform {

// Owned by the Contexts registry. The window pointer lets DeleteContextsOf find the contexts that
// belong to a window.
class GlContext {
 public:
  SDL_GLContext sdl = nullptr;
  Window* window = nullptr;
};

namespace {

std::vector<GlContext*>& Contexts() {
  static std::vector<GlContext*> contexts;
  return contexts;
}

constexpr int kStandardDepths[] = {32, 24, 16};  // bits, what displays commonly offer

struct Candidate {
  int red, green, blue;  // minimum bits per channel
  int depth;             // minimum depth-buffer bits
};

// Formats to try, closest to the request first. GLX treats sizes as
// minimums, so a 5-6-5 request is satisfied by an 8-8-8 visual too; what
// can fail is asking for more than the display has.
std::vector<Candidate> CandidatesFor(const PixelFormatDescriptor& request) {
  // Depths run from the requested one outward, then 0. For depthBits 24, the others sort by
  // distance as 24, 32, 16, since the stable sort keeps 32 before 16 at equal distance. The 24 is
  // skipped, giving 24, 32, 16, 0.
  std::vector<int> depths{request.depthBits};
  std::vector<int> others(std::begin(kStandardDepths), std::end(kStandardDepths));
  std::stable_sort(others.begin(), others.end(), [&](int a, int b) {
    return std::abs(a - request.depthBits) < std::abs(b - request.depthBits);
  });
  for (int depth : others)
    if (depth != request.depthBits) depths.push_back(depth);
  // A depth of 0, meaning no depth buffer at all, is the last fallback.
  depths.push_back(0);

  std::vector<Candidate> candidates;
  for (int depth : depths) {
    // For colorBits 32, each depth yields 8-8-8 then 5-6-5, eight candidates in all. For 16 or
    // fewer, only the four 5-6-5 candidates are made.
    if (request.colorBits > 16) candidates.push_back({8, 8, 8, depth});
    candidates.push_back({5, 6, 5, depth});
  }
  return candidates;
}

void RequestAttributes(const Candidate& candidate, const PixelFormatDescriptor& request) {
  // Resetting first keeps a failed candidate's sizes from carrying over into the next one.
  SDL_GL_ResetAttributes();
  RequestGlApiAttributes();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (request.flags & kPfdDoubleBuffer) != 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, candidate.red);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, candidate.green);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, candidate.blue);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, request.alphaBits);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, candidate.depth);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, request.stencilBits);
}

// Read by RequestGlApiAttributes, so it applies only to attributes set after RequestGlApi is
// called.
GlApi requestedApi = GlApi::Desktop;

}  // namespace

void RequestGlApi(GlApi api) { requestedApi = api; }

GlApi RequestedGlApi() { return requestedApi; }

void RequestGlApiAttributes() {
  if (requestedApi == GlApi::Es2) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  }
}

void* GlProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

const void* CurrentGlContextId() { return SDL_GL_GetCurrentContext(); }

int ChoosePixelFormat(Window* window, const PixelFormatDescriptor& request) {
  if (!IsLiveWindow(window)) return 0;
  // A window's format is chosen once. Later calls return the same number whatever the request.
  if (window->pixelFormat != 0) return window->pixelFormat;
  if (window->sdl != nullptr) return 0;  // made without OpenGL; X cannot change its visual
  if ((request.flags & kPfdSupportOpenGl) == 0) return 0;
  const std::vector<Candidate> candidates = CandidatesFor(request);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    RequestAttributes(candidates[i], request);
    // When the window cannot be made with these attributes, the next, smaller candidate is tried.
    if (!MaterialiseWindow(window, SDL_WINDOW_OPENGL)) continue;
    // Stores the index plus one, so 0 stays free to mean no format.
    window->pixelFormat = static_cast<int>(i) + 1;
    return window->pixelFormat;
  }
  return 0;
}

bool SetPixelFormat(Window* window, int format, const PixelFormatDescriptor&) {
  // Accepts only the number ChoosePixelFormat gave this window. Setting it again succeeds and
  // changes nothing.
  if (!IsLiveWindow(window) || format == 0 || format != window->pixelFormat) return false;
  if (window->formatFixed) return true;
  window->formatFixed = true;
  return true;
}

bool DescribePixelFormat(Window* window, int* colorBits, int* depthBits) {
  if (!IsLiveWindow(window) || !window->formatFixed) return false;
  if (colorBits != nullptr) *colorBits = window->colorBits;
  if (depthBits != nullptr) *depthBits = window->depthBits;
  return true;
}

GlContext* CreateGlContext(Window* window) {
  if (!IsLiveWindow(window) || !window->formatFixed || window->sdl == nullptr) return nullptr;
  // Saved so that the previous window and context can be made current again once the new context
  // exists.
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previous = SDL_GL_GetCurrentContext();
  SDL_GLContext context = SDL_GL_CreateContext(window->sdl);
  if (context == nullptr) return nullptr;
  // What the format really has, now that a context can answer.
  int red = 0, green = 0, blue = 0, depth = 0;
  SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &red);
  SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &green);
  SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &blue);
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
  // Alpha is left out: colorBits counts red, green and blue only, e.g. 8+8+8 = 24.
  window->colorBits = red + green + blue;
  window->depthBits = depth;
  // The system's own swap interval stands unless the environment forces one.
  ApplySwapIntervalFromEnvironment();
  // Creating does not make current; MakeCurrent does.
  SDL_GL_MakeCurrent(previousWindow, previous);
  auto* result = new GlContext;
  result->sdl = context;
  result->window = window;
  Contexts().push_back(result);
  return result;
}

bool MakeCurrent(Window* window, GlContext* context) {
  // A null context releases whatever context is current, on whichever window holds it, and always
  // reports success.
  if (context == nullptr) {
    SDL_Window* current = SDL_GL_GetCurrentWindow();
    if (current != nullptr) SDL_GL_MakeCurrent(current, nullptr);
    return true;
  }
  if (!ReachableWindow(window)) return false;
  return SDL_GL_MakeCurrent(window->sdl, context->sdl) == 0;
}

GlContext* GetCurrentGlContext() {
  SDL_GLContext current = SDL_GL_GetCurrentContext();
  if (current == nullptr) return nullptr;
  // Maps SDL's current context back to its wrapper. A context made outside this registry gives
  // null.
  for (GlContext* context : Contexts())
    if (context->sdl == current) return context;
  return nullptr;
}

bool HasCurrentGlContext() { return SDL_GL_GetCurrentContext() != nullptr; }

void DeleteGlContext(GlContext* context) {
  auto& contexts = Contexts();
  const auto it = std::find(contexts.begin(), contexts.end(), context);
  if (it == contexts.end()) return;
  contexts.erase(it);
  // Released before deletion so that the deleted context is never left current.
  if (SDL_GL_GetCurrentContext() == context->sdl) MakeCurrent(nullptr, nullptr);
  SDL_GL_DeleteContext(context->sdl);
  delete context;
}

void DeleteContextsOf(const Window* window) {
  // Collected first, since DeleteGlContext erases entries from the registry being walked.
  std::vector<GlContext*> doomed;
  for (GlContext* context : Contexts())
    if (context->window == window) doomed.push_back(context);
  for (GlContext* context : doomed) DeleteGlContext(context);
}

void SwapBuffers(Window* window) {
  if (!ReachableWindow(window) || !window->formatFixed) return;
  // Swaps only when this window holds the current context, so presented counts only swaps that
  // were made.
  if (SDL_GL_GetCurrentWindow() != window->sdl) return;
  SDL_GL_SwapWindow(window->sdl);
  ++window->presented;
}

// Returns 0 for a window that is not live.
std::uint64_t PresentedFrames(Window* window) { return IsLiveWindow(window) ? window->presented : 0; }

}  // namespace platform
