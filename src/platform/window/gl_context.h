#pragma once
// OpenGL on a window. The pixel format is picked by ChoosePixelFormat as the
// closest one the display offers (a depth it lacks falls back to the nearest
// it has), fixed with SetPixelFormat, then a context is created and made
// current. Each step can fail on its own, as the caller's messages expect.

#include <cstdint>

#include "platform/window/window.h"

namespace platform {

class GlContext;  // opaque

// What the program asks of a pixel format.
struct PixelFormatDescriptor {
  std::uint16_t size = 40;
  std::uint16_t version = 1;
  std::uint32_t flags = 0;
  std::uint8_t pixelType = 0;
  std::uint8_t colorBits = 0;
  std::uint8_t alphaBits = 0;
  std::uint8_t accumBits = 0;
  std::uint8_t depthBits = 0;
  std::uint8_t stencilBits = 0;
  std::uint8_t auxBuffers = 0;
  std::uint8_t layerType = 0;
};

constexpr std::uint32_t kPfdDoubleBuffer = 0x01;
constexpr std::uint32_t kPfdDrawToWindow = 0x04;
constexpr std::uint32_t kPfdSupportOpenGl = 0x20;
constexpr std::uint8_t kPfdTypeRgba = 0;
constexpr std::uint8_t kPfdMainPlane = 0;

// Returns a format number (1 or more), or 0 when the display offers no
// OpenGL format at all.
int ChoosePixelFormat(Window* window, const PixelFormatDescriptor& request);
// Fixes the window's format; false for an unknown number or when the
// window already has a different one.
bool SetPixelFormat(Window* window, int format, const PixelFormatDescriptor& request);
// The bits the window's fixed format really has; false before SetPixelFormat.
bool DescribePixelFormat(Window* window, int* colorBits, int* depthBits);

GlContext* CreateGlContext(Window* window);
// A null context makes no context current.
bool MakeCurrent(Window* window, GlContext* context);
GlContext* GetCurrentGlContext();
// Whether this thread has any OpenGL context current, ours or not. Without
// one, OpenGL calls do nothing, but GLU's texture helpers read the
// context's version string and fail on its absence.
bool HasCurrentGlContext();
void DeleteGlContext(GlContext* context);

// The kind of context CreateGlContext and OffscreenGl make from now on:
// desktop OpenGL with the compatibility profile (OpenGL 1.1 calls work), or
// OpenGL ES 2.0, which offers only shaders and buffers.
enum class GlApi { Desktop, Es2 };
void RequestGlApi(GlApi api);
GlApi RequestedGlApi();
// An entry point of the current context's API, or null; for a GL loader.
void* GlProcAddress(const char* name);
// Stands for the current context (null without one); a new context gives a
// different value while the old one lives.
const void* CurrentGlContextId();

// Presents the back buffer; nothing happens on a window without a context.
void SwapBuffers(Window* window);
// How many times SwapBuffers presented a frame on the window.
std::uint64_t PresentedFrames(Window* window);

}  // namespace platform
