// Our message queue's order and quit semantics, and the key codes that SDL
// keys become.

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/window/key_codes.h"
#include "platform/window/message_queue.h"
#include "platform/window/desktop/sdl_key_map.h"
#include "platform/window/window.h"

namespace {

using platform::Message;
using platform::MessageId;

class MessageQueue : public ::testing::Test {
 protected:
  void SetUp() override { platform::ClearMessageQueue(); }
  void TearDown() override { platform::ClearMessageQueue(); }
};

TEST_F(MessageQueue, PostedMessagesComeInOrderAndPeekingLeavesThemQueued) {
  platform::PostMessage(nullptr, MessageId::Paint, 1, 10);
  platform::PostMessage(nullptr, MessageId::KeyDown, 2, 20);
  Message message;
  ASSERT_TRUE(platform::PeekMessage(&message));
  EXPECT_EQ(message.wParam, 1u);
  ASSERT_TRUE(platform::PeekMessage(&message));
  EXPECT_EQ(message.wParam, 1u);
  ASSERT_EQ(platform::GetMessage(&message), 1);
  EXPECT_EQ(message.id, MessageId::Paint);
  EXPECT_EQ(message.lParam, 10);
  ASSERT_EQ(platform::GetMessage(&message), 1);
  EXPECT_EQ(message.id, MessageId::KeyDown);
  EXPECT_FALSE(platform::PeekMessage(&message));
}

TEST_F(MessageQueue, QuitMessageWaitsForThePostedOnesAndIsTakenOnce) {
  platform::PostQuitMessage(3);
  platform::PostMessage(nullptr, MessageId::Paint, 0, 0);
  Message message;
  EXPECT_EQ(platform::GetMessage(&message), 1);
  EXPECT_EQ(message.id, MessageId::Paint);
  EXPECT_EQ(platform::GetMessage(&message), 0);
  EXPECT_EQ(message.id, MessageId::Quit);
  EXPECT_EQ(message.wParam, 3u);
  EXPECT_FALSE(platform::PeekMessage(&message));
}

TEST_F(MessageQueue, APostedQuitEndsTheGetInItsPlace) {
  platform::PostMessage(nullptr, MessageId::Quit, 0, 0);
  platform::PostMessage(nullptr, MessageId::Paint, 0, 0);
  Message message;
  EXPECT_EQ(platform::GetMessage(&message), 0);
  EXPECT_EQ(platform::GetMessage(&message), 1);
  EXPECT_EQ(message.id, MessageId::Paint);
}

TEST_F(MessageQueue, SizeParametersKeepSixteenBitsEach) {
  const std::int64_t lParam = platform::MakeSizeParam(1920, 1080);
  EXPECT_EQ(platform::SizeParamWidth(lParam), 1920);
  EXPECT_EQ(platform::SizeParamHeight(lParam), 1080);
  EXPECT_EQ(platform::SizeParamWidth(platform::MakeSizeParam(65535, 0)), 65535);
  EXPECT_EQ(platform::SizeParamHeight(platform::MakeSizeParam(0, 65535)), 65535);
}

TEST_F(MessageQueue, DispatchingToNoWindowDoesNothing) {
  EXPECT_EQ(platform::DispatchMessage(Message{nullptr, MessageId::Paint, 0, 0}), 0);
}

struct KeyCase {
  SDL_Keycode sdl;
  SDL_Scancode place;  // where the key sits, named as on a US keyboard
  std::uint32_t key;
};

class KeyMap : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMap, GivesTheVirtualKeyNumber) {
  SDL_Keysym keysym{};
  keysym.sym = GetParam().sdl;
  keysym.scancode = GetParam().place;
  EXPECT_EQ(platform::KeyFromSdl(keysym), GetParam().key) << "key " << GetParam().sdl;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMap,
    ::testing::Values(KeyCase{SDLK_a, SDL_SCANCODE_A, 65}, KeyCase{SDLK_q, SDL_SCANCODE_Q, 81},
                      KeyCase{SDLK_w, SDL_SCANCODE_W, 87}, KeyCase{SDLK_z, SDL_SCANCODE_Z, 90},
                      KeyCase{SDLK_0, SDL_SCANCODE_0, 48}, KeyCase{SDLK_9, SDL_SCANCODE_9, 57},
                      KeyCase{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27}, KeyCase{SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
                      KeyCase{SDLK_RETURN, SDL_SCANCODE_RETURN, 13}, KeyCase{SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
                      KeyCase{SDLK_LEFT, SDL_SCANCODE_LEFT, 37}, KeyCase{SDLK_UP, SDL_SCANCODE_UP, 38},
                      KeyCase{SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39}, KeyCase{SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
                      KeyCase{SDLK_F1, SDL_SCANCODE_F1, 112}, KeyCase{SDLK_F12, SDL_SCANCODE_F12, 123},
                      KeyCase{SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0}, KeyCase{SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 0}));

// Other layouts: a printed Latin letter counts wherever the key sits; a key
// that prints a letter of another script counts as the US letter at its
// place; other characters stay without a code.
INSTANTIATE_TEST_SUITE_P(
    Layouts, KeyMap,
    ::testing::Values(KeyCase{SDLK_a, SDL_SCANCODE_Q, 65},       // French: A where US has Q
                      KeyCase{SDLK_q, SDL_SCANCODE_A, 81},       // French: Q where US has A
                      KeyCase{SDLK_w, SDL_SCANCODE_Z, 87},       // French: W where US has Z
                      KeyCase{SDLK_z, SDL_SCANCODE_Y, 90},       // German: Z where US has Y
                      KeyCase{0x439, SDL_SCANCODE_Q, 81},        // Russian: й on Q
                      KeyCase{0x446, SDL_SCANCODE_W, 87},        // Russian: ц on W
                      KeyCase{0x430, SDL_SCANCODE_F, 70},        // Russian: а on F
                      KeyCase{0x3C2, SDL_SCANCODE_W, 87},        // Greek: ς on W
                      KeyCase{0xFC, SDL_SCANCODE_LEFTBRACKET, 0},  // German: ü has no letter place
                      KeyCase{SDLK_COMMA, SDL_SCANCODE_M, 0},    // French: comma where US has M
                      KeyCase{0x44E, SDL_SCANCODE_PERIOD, 0}));  // Russian: ю on the full stop

// Keys as SDL delivers them to a real window, through the queue: Alt
// combinations and F10 are the desktop's and never arrive as KeyDown; Alt+F4
// closes the window as the close box does.
struct SystemKeyCase {
  SDL_Keycode sdl;
  std::uint16_t modifiers;
  MessageId expected;  // Quit stands for "nothing arrives"
  std::uint32_t key;
};

class SystemKeys : public ::testing::TestWithParam<SystemKeyCase> {
 protected:
  static std::int64_t Procedure(platform::Window*, MessageId, std::uint64_t, std::int64_t) { return 0; }

  void SetUp() override {
    platform::RegisterWindowClass("system keys", Procedure);
    window_ = platform::CreateWindow("system keys", "system keys", 0, 0, 64, 48,
                                     platform::WindowStyle::Overlapped);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    platform::DiscardWindow(window_);
    platform::UnregisterWindowClass("system keys");
    platform::ClearMessageQueue();
  }

  platform::Window* window_ = nullptr;
};

TEST_P(SystemKeys, ReachTheWindowOnlyWithoutAlt) {
  const SystemKeyCase& c = GetParam();
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  platform::ClearMessageQueue();
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = platform::GetWindowId(window_);
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = c.sdl;
  event.key.keysym.mod = c.modifiers;
  ASSERT_EQ(SDL_PushEvent(&event), 1);

  std::vector<Message> input;
  Message message;
  while (platform::PeekMessage(&message, platform::PeekMode::Remove))
    if (message.id == MessageId::KeyDown || message.id == MessageId::Close) input.push_back(message);
  if (c.expected == MessageId::Quit) {
    EXPECT_TRUE(input.empty()) << "key " << c.sdl << " with modifiers " << c.modifiers;
    return;
  }
  ASSERT_EQ(input.size(), 1u);
  EXPECT_EQ(input[0].id, c.expected);
  EXPECT_EQ(input[0].window, window_);
  if (c.expected == MessageId::KeyDown) {
    EXPECT_EQ(input[0].wParam, c.key);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SystemKeys,
    ::testing::Values(SystemKeyCase{SDLK_q, KMOD_LALT, MessageId::Quit, 0},
                      SystemKeyCase{SDLK_f, KMOD_RALT, MessageId::Quit, 0},
                      SystemKeyCase{SDLK_SPACE, KMOD_LALT, MessageId::Quit, 0},
                      SystemKeyCase{SDLK_w, KMOD_LALT | KMOD_LSHIFT, MessageId::Quit, 0},
                      SystemKeyCase{SDLK_ESCAPE, KMOD_LALT, MessageId::Quit, 0},
                      SystemKeyCase{SDLK_F10, KMOD_NONE, MessageId::Quit, 0},
                      SystemKeyCase{SDLK_F4, KMOD_LALT, MessageId::Close, 0},
                      SystemKeyCase{SDLK_q, KMOD_NONE, MessageId::KeyDown, 'Q'},
                      SystemKeyCase{SDLK_q, KMOD_LSHIFT | KMOD_CAPS, MessageId::KeyDown, 'Q'},
                      SystemKeyCase{SDLK_SPACE, KMOD_LCTRL, MessageId::KeyDown, platform::kKeySpace},
                      SystemKeyCase{SDLK_F4, KMOD_NONE, MessageId::KeyDown, platform::kKeyF1 + 3}));

}  // namespace
