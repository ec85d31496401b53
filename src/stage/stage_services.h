#pragma once
// The services a stage runs under: the clock stands at the tick the stage
// sets, so that any frame can be drawn at any time, exactly. A message the
// demo would show in a box goes to the stage's own answer when it has one
// (nobody may be there to click a box away); everything else is the face's.

#include <cstdint>

#include "platform/window/services.h"

namespace stage {

class StageServices : public platform::Services {
 public:
  using MessageAnswer = platform::MessageAnswer (*)(const platform::MessageBoxRequest& request);

  // answer: null for the face's own message boxes.
  StageServices(platform::Services& face, MessageAnswer answer) : face_(face), answer_(answer) {}

  std::uint32_t TickCount() override { return tick; }
  platform::MessageAnswer ShowMessage(const platform::MessageBoxRequest& request) override {
    return answer_ != nullptr ? answer_(request) : face_.ShowMessage(request);
  }
  platform::WindowId FocusedWindow() override { return face_.FocusedWindow(); }
  platform::DisplayChange ChangeDisplayMode(const platform::DisplayModeRequest& request) override {
    return face_.ChangeDisplayMode(request);
  }
  void RestoreDisplayMode() override { face_.RestoreDisplayMode(); }
  platform::DisplaySize DesktopSize() override { return face_.DesktopSize(); }
  std::int64_t DefaultWindowProc(platform::Window* window, platform::MessageId id,
                                 std::uint64_t wParam, std::int64_t lParam) override {
    return face_.DefaultWindowProc(window, id, wParam, lParam);
  }

  std::uint32_t tick = 0;

 private:
  platform::Services& face_;
  MessageAnswer answer_;
};

}  // namespace stage
