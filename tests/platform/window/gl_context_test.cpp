// The OpenGL set-up steps on a real window: the closest pixel format, so a
// colour or depth the display lacks never fails by itself.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/window/gl_context.h"
#include "platform/window/window.h"

namespace {

// The window procedure has no way to hand values back to the test, so it records each set-up step
// here and the test reads them after CreateWindow returns.
struct SetUpResult {
  platform::PixelFormatDescriptor request;
  int format = 0;
  bool set = false;
  platform::GlContext* context = nullptr;
  bool current = false;
};
// Shared by every PixelFormat case, so each case resets it before creating its window.
SetUpResult result;

// Runs the set-up steps while the window is being created, as the frame does.
std::int64_t SetUpOnCreate(platform::Window* window, platform::MessageId id, std::uint64_t, std::int64_t) {
  // Only the Create message runs the steps. The order matters because each step uses the previous
  // one's result: the chosen format is set, a context is made on it, and that context is made
  // current.
  if (id != platform::MessageId::Create) return 0;
  result.format = platform::ChoosePixelFormat(window, result.request);
  result.set = platform::SetPixelFormat(window, result.format, result.request);
  result.context = platform::CreateGlContext(window);
  result.current = platform::MakeCurrent(window, result.context);
  return 0;
}

struct FormatCase {
  int colorBits;
  int depthBits;
};

class PixelFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PixelFormat, TheClosestFormatGivesAWorkingDoubleBufferedContext) {
  const std::string name = "Format " + std::to_string(GetParam().colorBits) + "/" +
                           std::to_string(GetParam().depthBits);
  // Clears the previous parameter's format, context and flags so that none of them can pass this
  // case's checks.
  result = SetUpResult{};
  result.request.flags = platform::kPfdDrawToWindow | platform::kPfdSupportOpenGl | platform::kPfdDoubleBuffer;
  result.request.colorBits = static_cast<std::uint8_t>(GetParam().colorBits);
  result.request.depthBits = static_cast<std::uint8_t>(GetParam().depthBits);
  // Each parameter gets its own class name, for example "Format 16/32", and unregisters it at the
  // end, since a name can be registered only once.
  ASSERT_TRUE(platform::RegisterWindowClass(name.c_str(), SetUpOnCreate));
  platform::Window* window = platform::CreateWindow(name.c_str(), name.c_str(), platform::kDefaultPosition,
                                                    platform::kDefaultPosition, 64, 64,
                                                    platform::WindowStyle::Overlapped);
  ASSERT_NE(window, nullptr);

  // All the steps already ran inside CreateWindow, so the result is complete here.
  EXPECT_GT(result.format, 0);
  EXPECT_TRUE(result.set);
  ASSERT_NE(result.context, nullptr);
  EXPECT_TRUE(result.current);
  EXPECT_EQ(platform::GetCurrentGlContext(), result.context);
  int colorBits = 0, depthBits = 0;
  ASSERT_TRUE(platform::DescribePixelFormat(window, &colorBits, &depthBits));
  // A request such as 32/48 may exceed what the display offers, so only a usable minimum is
  // required of the closest format, not the requested bits.
  EXPECT_GE(colorBits, 15);
  EXPECT_GE(depthBits, 16);
  GLboolean doubleBuffered = GL_FALSE;
  // glGetBooleanv asks the current context, so this only means something because MakeCurrent
  // succeeded above.
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
  EXPECT_EQ(doubleBuffered, GL_TRUE);
  // A second, different format cannot replace the first.
  EXPECT_FALSE(platform::SetPixelFormat(window, result.format + 1, result.request));

  // With a current context one swap presents one frame. After the context is released, a second
  // swap leaves the count at 1.
  platform::SwapBuffers(window);
  EXPECT_EQ(platform::PresentedFrames(window), 1u);
  platform::MakeCurrent(window, nullptr);
  EXPECT_EQ(platform::GetCurrentGlContext(), nullptr);
  platform::SwapBuffers(window);  // no current context: nothing to present
  EXPECT_EQ(platform::PresentedFrames(window), 1u);
  // The window is discarded before its class is unregistered.
  platform::DiscardWindow(window);
  platform::UnregisterWindowClass(name.c_str());
}

INSTANTIATE_TEST_SUITE_P(Requests, PixelFormat,
                         ::testing::Values(FormatCase{16, 16}, FormatCase{24, 24}, FormatCase{32, 32},
                                           FormatCase{16, 32}, FormatCase{32, 48}));

// Registering "Once" twice fails, an empty name is refused, and creating a window of an
// unregistered class gives null. After unregistering, the name can be registered again.
TEST(WindowClass, ANameCanBeRegisteredOnlyOnce) {
  const auto procedure = [](platform::Window*, platform::MessageId, std::uint64_t, std::int64_t) -> std::int64_t {
    return 0;
  };
  EXPECT_TRUE(platform::RegisterWindowClass("Once", procedure));
  EXPECT_FALSE(platform::RegisterWindowClass("Once", procedure));
  EXPECT_FALSE(platform::RegisterWindowClass("", procedure));
  EXPECT_EQ(platform::CreateWindow("Never registered", "x", 0, 0, 10, 10, platform::WindowStyle::Popup), nullptr);
  platform::UnregisterWindowClass("Once");
  EXPECT_TRUE(platform::RegisterWindowClass("Once", procedure));
  platform::UnregisterWindowClass("Once");
}

}  // namespace
