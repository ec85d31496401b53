// The real message box under a real X server, answered from outside as a
// viewer would: which key gives which answer, the close box, and a
// shutdown signal that ends the box without a click.

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

#include "platform/dialogs/message_box_window.h"
#include "platform/window/shutdown_signals.h"
#include "support/x11_driver.h"

namespace {

using platform::MessageAnswer;
using platform::MessageBoxRequest;
using platform::MessageButtons;

constexpr int kBoxTimeoutMs = 10000;

MessageBoxRequest Question() {
  return {0, "Use Windowed Mode Instead?", "Box question", MessageButtons::YesNo,
          platform::MessageIcon::Exclamation};
}

// Shows the box and lets `viewer` act on it from another thread.
template <typename Viewer>
MessageAnswer Answer(const MessageBoxRequest& request, Viewer viewer) {
  std::thread outside([&] {
    const unsigned long window = x11_driver::WaitForWindow(request.caption, kBoxTimeoutMs);
    if (window != 0) viewer(window);
  });
  const MessageAnswer answer = platform::RunMessageBoxWindow(request);
  outside.join();
  return answer;
}

struct KeyCase {
  const char* keys;
  MessageAnswer answer;
};

class QuestionKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(QuestionKeys, GiveTheAnswerOfTheFocusedOrNamedButton) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(Answer(Question(), [&](unsigned long window) { x11_driver::PressKeys(window, c.keys); }), c.answer)
      << c.keys;
}

// Escape does nothing on a question: the Return after it still answers.
INSTANTIATE_TEST_SUITE_P(Keys, QuestionKeys,
                         ::testing::Values(KeyCase{"Return", MessageAnswer::Yes},
                                           KeyCase{"Tab Return", MessageAnswer::No},
                                           KeyCase{"Tab Tab Return", MessageAnswer::Yes},
                                           KeyCase{"Tab space", MessageAnswer::No},
                                           KeyCase{"y", MessageAnswer::Yes}, KeyCase{"n", MessageAnswer::No},
                                           KeyCase{"Tab y", MessageAnswer::Yes},
                                           KeyCase{"Escape Return", MessageAnswer::Yes}));

TEST(MessageBox, TheQuestionIgnoresItsCloseBoxAnOkBoxClosesWithOk) {
  EXPECT_EQ(Answer(Question(),
                   [](unsigned long window) {
                     x11_driver::RequestClose(window);
                     x11_driver::PressKeys(window, "n");
                   }),
            MessageAnswer::No);
  const MessageBoxRequest ok{0, "Program Will Now Close.", "Box ok", MessageButtons::Ok,
                             platform::MessageIcon::Error};
  EXPECT_EQ(Answer(ok, [](unsigned long window) { x11_driver::RequestClose(window); }), MessageAnswer::Ok);
  EXPECT_EQ(Answer(ok, [](unsigned long window) { x11_driver::PressKeys(window, "Escape"); }), MessageAnswer::Ok);
}

// The only signal of this process: a second one would end it.
TEST(MessageBox, AShutdownSignalEndsTheBoxAndEveryLaterOneAndStaysPendingForTheQueue) {
  platform::InstallShutdownSignals();
  const MessageAnswer answer = Answer(Question(), [](unsigned long) { std::raise(SIGHUP); });
  EXPECT_EQ(answer, MessageAnswer::No);
  ASSERT_TRUE(platform::ShutdownSignalPending());
  // The loader's next box, or "Program Will Now Close.", goes by at once.
  const MessageBoxRequest ok{0, "Failed to open DIB file.", "Box after signal", MessageButtons::Ok,
                             platform::MessageIcon::Plain};
  EXPECT_EQ(platform::RunMessageBoxWindow(ok), MessageAnswer::Ok);
  EXPECT_EQ(platform::TakeShutdownSignal(), SIGHUP);
  EXPECT_FALSE(platform::ShutdownSignalPending());
}

}  // namespace
