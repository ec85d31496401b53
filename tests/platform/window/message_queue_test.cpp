// Our message queue's order and quit semantics, and the key codes that SDL
// keys become.

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/window/key_codes.h"
#include "platform/window/message_queue.h"
#include "platform/window/sdl_key_map.h"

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
  std::uint32_t key;
};

class KeyMap : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMap, GivesTheVirtualKeyNumber) { EXPECT_EQ(platform::KeyFromSdl(GetParam().sdl), GetParam().key); }

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMap,
    ::testing::Values(KeyCase{SDLK_a, 65}, KeyCase{SDLK_q, 81}, KeyCase{SDLK_w, 87}, KeyCase{SDLK_z, 90},
                      KeyCase{SDLK_0, 48}, KeyCase{SDLK_9, 57}, KeyCase{SDLK_ESCAPE, 27}, KeyCase{SDLK_SPACE, 32},
                      KeyCase{SDLK_RETURN, 13}, KeyCase{SDLK_KP_ENTER, 13}, KeyCase{SDLK_LEFT, 37},
                      KeyCase{SDLK_UP, 38}, KeyCase{SDLK_RIGHT, 39}, KeyCase{SDLK_DOWN, 40}, KeyCase{SDLK_F1, 112},
                      KeyCase{SDLK_F12, 123}, KeyCase{SDLK_LSHIFT, 0}, KeyCase{SDLK_CAPSLOCK, 0}));

}  // namespace
