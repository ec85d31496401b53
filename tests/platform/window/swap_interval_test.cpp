// The swap interval: the system's own unless ROZEVA_SWAP_INTERVAL forces
// one, read from the environment when a context is made.

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/desktop/swap_interval.h"
#include "platform/window/gl_context.h"
#include "platform/window/window.h"

// Every interval asked of SDL, in order: the program's calls bind to this
// one, which passes them on. Xvfb offers no synchronisation, so what the
// driver answers afterwards cannot tell a forced 1 from its own 0.
namespace {
std::vector<int> requested;
}
extern "C" int SDL_GL_SetSwapInterval(int interval) {
  using Set = int (*)(int);
  static const auto real = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "SDL_GL_SetSwapInterval"));
  requested.push_back(interval);
  return real != nullptr ? real(interval) : -1;
}

namespace {

struct ValueCase {
  const char* value;  // null: the variable is unset
  std::optional<int> forced;
};

TEST(ForcedSwapInterval, OnlyTheThreeIntervalsForceAnything) {
  const ValueCase cases[] = {
      {nullptr, std::nullopt}, {"", std::nullopt},  {"0", 0},           {"1", 1},
      {"-1", -1},              {"2", std::nullopt}, {"00", std::nullopt}, {"0 ", std::nullopt},
      {"off", std::nullopt},   {"1x", std::nullopt},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : std::string("\"") + c.value + "\"");
    EXPECT_EQ(platform::ForcedSwapInterval(c.value), c.forced);
  }
}

platform::GlContext* madeContext = nullptr;

std::int64_t MakeContextOnCreate(platform::Window* window, platform::MessageId id, std::uint64_t,
                                 std::int64_t) {
  if (id != platform::MessageId::Create) return 0;
  platform::PixelFormatDescriptor request;
  request.flags = platform::kPfdDrawToWindow | platform::kPfdSupportOpenGl | platform::kPfdDoubleBuffer;
  request.colorBits = 24;
  request.depthBits = 24;
  const int format = platform::ChoosePixelFormat(window, request);
  platform::SetPixelFormat(window, format, request);
  madeContext = platform::CreateGlContext(window);
  platform::MakeCurrent(window, madeContext);
  return 0;
}

// The interval of a context made the program's way with the variable set
// to `value` (unset when null).
int IntervalOfNewContext(const char* value) {
  if (value == nullptr) {
    unsetenv(platform::kSwapIntervalVariable);
  } else {
    setenv(platform::kSwapIntervalVariable, value, 1);
  }
  const char* name = "Swap interval";
  madeContext = nullptr;
  EXPECT_TRUE(platform::RegisterWindowClass(name, MakeContextOnCreate));
  platform::Window* window = platform::CreateWindow(name, name, platform::kDefaultPosition,
                                                    platform::kDefaultPosition, 64, 64,
                                                    platform::WindowStyle::Overlapped);
  EXPECT_NE(madeContext, nullptr);
  const int interval = SDL_GL_GetSwapInterval();
  platform::DiscardWindow(window);
  platform::UnregisterWindowClass(name);
  unsetenv(platform::kSwapIntervalVariable);
  return interval;
}

// What the system gives a bare SDL context nobody sets an interval on.
int SystemInterval() {
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  EXPECT_NE(window, nullptr);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  EXPECT_NE(context, nullptr);
  const int interval = SDL_GL_GetSwapInterval();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  return interval;
}

TEST(SwapInterval, TheSystemDecidesUnlessTheEnvironmentForcesIt) {
  const int system = SystemInterval();
  requested.clear();
  EXPECT_EQ(IntervalOfNewContext(nullptr), system);
  EXPECT_EQ(IntervalOfNewContext("yes"), system);
  EXPECT_TRUE(requested.empty()) << "asked for " << requested.front();

  EXPECT_EQ(IntervalOfNewContext("0"), 0);
  EXPECT_EQ(requested, std::vector<int>{0});
  requested.clear();
  IntervalOfNewContext("1");
  EXPECT_EQ(requested, std::vector<int>{1});
  requested.clear();
  // Where adaptive synchronisation is refused, every refresh instead.
  IntervalOfNewContext("-1");
  ASSERT_FALSE(requested.empty());
  EXPECT_EQ(requested.front(), -1);
  EXPECT_LE(requested.size(), 2u);
  if (requested.size() == 2) {
    EXPECT_EQ(requested[1], 1);
  }
}

}  // namespace
