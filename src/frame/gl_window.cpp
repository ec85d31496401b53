/*
 * Implements the GlWindow base. The constructor records the object in currentWindow, registers the
 * window class and creates the window, and GlWindowProc reaches the object only through that
 * pointer. Create sets up the pixel format and GL context and then calls Init. Paint counts a
 * frame and renders, while Close or Destroy leave fullscreen, call Shutdown, drop the context and
 * post Quit. Idle puts the frame rate in the caption and posts the next Paint, so frames come from
 * the message loop itself.
 */
#include "frame/gl_window.h"

#include "gl/gl_calls.h"

#include <cstdio>
#include <cstdlib>

#include "platform/window/message_queue.h"
#include "platform/window/services.h"

GlWindow* currentWindow = nullptr;

namespace {

constexpr std::int32_t kCaptionIntervalMs = 500;  // caption refresh, at least this apart
constexpr std::size_t kCaptionBufferSize = 128;   // bytes; our captions stay well under
constexpr float kDefaultFieldOfView = 90.0f;      // degrees
constexpr std::uint32_t kMsPerDegree = 4;         // default scene: one turn per 1.44 s
constexpr int kFatalExitCode = 1;

// Keeps the last caption Idle wrote, so CaptionText can return it after SetWindowText has been
// called.
char captionBuffer[kCaptionBufferSize];

// The program has one module; this stands in for its handle.
const char moduleMarker = 0;

// Shared by the process: the flags and pixel type are fixed here, and the first constructor fills
// in the bit depths.
platform::PixelFormatDescriptor processPixelFormat = [] {
  platform::PixelFormatDescriptor format;
  format.flags = platform::kPfdDrawToWindow | platform::kPfdSupportOpenGl | platform::kPfdDoubleBuffer;
  format.pixelType = platform::kPfdTypeRgba;
  return format;
}();
bool pixelFormatFilled = false;

// Exits at once with code 1, so neither the loop nor Shutdown runs.
[[noreturn]] void FatalError(const char* text) {
  platform::ShowMessage(0, text, "Error", platform::MessageButtons::Ok, platform::MessageIcon::Error);
  std::exit(kFatalExitCode);
}

// A failed step of the context set-up: say so and let the program run down
// through its loop.
void ContextError(const char* text) {
  platform::ShowMessage(0, text, "Error", platform::MessageButtons::Ok, platform::MessageIcon::Error);
  platform::PostQuitMessage(0);
}

void SetUpContext(platform::Window* window) {
  // Each failed step reports and posts Quit instead of exiting, so RunApplication still reaches
  // Shutdown and deletion.
  const int format = platform::ChoosePixelFormat(window, *currentWindow->pixelFormat);
  if (format == 0) return ContextError("Can't Find A Suitable PixelFormat.");
  if (!platform::SetPixelFormat(window, format, *currentWindow->pixelFormat))
    return ContextError("Can't Set The PixelFormat.");
  platform::GlContext* context = platform::CreateGlContext(window);
  if (context == nullptr) return ContextError("Can't Create A GL Rendering Context.");
  if (!platform::MakeCurrent(window, context)) return ContextError("Can't activate GLRC.");
  // Init runs only once the context is current, and the frame-rate clock starts from that moment.
  currentWindow->Init();
  currentWindow->fpsLastTick = platform::GetTickCount();
}

void CloseWindow(platform::Window* window) {
  // Fullscreen is left first, so the display mode is back before Shutdown runs; the context is
  // detached from the window before it is deleted.
  currentWindow->SetFullscreen(false);
  currentWindow->Shutdown();
  platform::GlContext* context = platform::GetCurrentGlContext();
  platform::MakeCurrent(window, nullptr);
  platform::DeleteGlContext(context);
  platform::PostQuitMessage(0);
}

}  // namespace

GlWindow::GlWindow(std::int32_t width, std::int32_t height, const char* title, std::int32_t colourBits,
                   std::int32_t depthBits, bool fullscreen, bool widescreen)
    : fpsLastTick(0),
      fpsFrameCount(0),
      width(width),
      height(height),
      bitsPerPixel(colourBits),
      widescreen(widescreen),
      fullscreenActive(false),
      windowHandle(nullptr),
      moduleInstance(nullptr),
      fieldOfView(kDefaultFieldOfView),
      pixelFormat(nullptr),
      title(title) {
  // Set before the window exists, because GlWindowProc reaches the object only through
  // currentWindow and ends the program while it is null.
  currentWindow = this;
  moduleInstance = &moduleMarker;
  // Only the first construction sets the shared bit depths; a later one keeps them whatever it
  // passes.
  if (!pixelFormatFilled) {
    pixelFormatFilled = true;
    processPixelFormat.colorBits = static_cast<std::uint8_t>(colourBits);
    processPixelFormat.depthBits = static_cast<std::uint8_t>(depthBits);
  }
  pixelFormat = &processPixelFormat;

  if (!platform::RegisterWindowClass(title, GlWindowProc)) FatalError("Failed To Register The Window Class.");
  // fullscreenActive is still false here, so the window always starts overlapped; SetFullscreen
  // below makes it a popup.
  windowHandle = platform::CreateWindow(
      title, title, platform::kDefaultPosition, platform::kDefaultPosition, width, height,
      fullscreenActive ? platform::WindowStyle::Popup : platform::WindowStyle::Overlapped);
  // SetFullscreen returns at once on a null handle, so a failed creation still reaches the
  // FatalError below.
  GlWindow::SetFullscreen(fullscreen);
  if (windowHandle == nullptr) FatalError("Window Creation Error.");
}

GlWindow::~GlWindow() = default;

void GlWindow::Init() {}

void GlWindow::Render() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, 0, 1, 0, 0, 0, 0, 1, 0);
  // Example: at a tick of 1,000 ms the square has turned 250 degrees.
  const std::uint32_t angle = (platform::GetTickCount() / kMsPerDegree) % 360u;
  glRotatef(static_cast<float>(angle), 0, 0, 1);
  glBegin(GL_QUADS);
  glColor3ub(255, 0, 0);
  glVertex2f(-1, 1);
  glColor3ub(0, 255, 0);
  glVertex2f(-1, -1);
  glColor3ub(0, 0, 255);
  glVertex2f(1, -1);
  glColor3ub(0, 0, 0);
  glVertex2f(1, 1);
  glEnd();
  glFlush();
}

void GlWindow::Idle() {
  // The subtraction is done unsigned before the cast, so a wrapped tick counter still gives the
  // small true difference.
  const auto elapsed = static_cast<std::int32_t>(platform::GetTickCount() - fpsLastTick);
  if (elapsed > kCaptionIntervalMs) {
    // Example: 30 paints over 600 ms give 50.00 fps.
    const double fps = fpsFrameCount * 1000.0 / elapsed;
    // snprintf cuts an overlong title instead of writing past the buffer.
    std::snprintf(captionBuffer, sizeof captionBuffer, "%s : (%dx%dx%d) fps=%.2f", title, width, height,
                  bitsPerPixel, fps);
    platform::SetWindowText(windowHandle, captionBuffer);
    fpsLastTick = platform::GetTickCount();
    fpsFrameCount = 0;
  }
  // The next pass of the message loop dispatches this Paint, so rendering goes on without any
  // input.
  platform::PostMessage(windowHandle, platform::MessageId::Paint, 0, 0);
}

const char* CaptionText() { return captionBuffer; }

std::int64_t GlWindowProc(platform::Window* window, platform::MessageId message, std::uint64_t wParam,
                          std::int64_t lParam) {
  if (currentWindow == nullptr) FatalError("Oh no! Pointer error.");
  switch (message) {
    case platform::MessageId::Create:
      SetUpContext(window);
      return 0;
    case platform::MessageId::Size:
      currentWindow->Resize(platform::SizeParamWidth(lParam), platform::SizeParamHeight(lParam));
      return 0;
    case platform::MessageId::Paint:
      // Counted before rendering; Idle divides this count by the elapsed time.
      currentWindow->fpsFrameCount += 1;
      currentWindow->Render();
      return platform::DefWindowProc(window, message, wParam, lParam);
    case platform::MessageId::KeyDown:
      // Keys that KeyDown does not claim go on to the default handling.
      if (currentWindow->KeyDown(static_cast<std::uint32_t>(wParam))) return 0;
      return platform::DefWindowProc(window, message, wParam, lParam);
    case platform::MessageId::Close:
    case platform::MessageId::Destroy:
      CloseWindow(window);
      return 0;
    default:
      return platform::DefWindowProc(window, message, wParam, lParam);
  }
}
