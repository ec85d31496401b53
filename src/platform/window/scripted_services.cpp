/*
 * Records every box, mode request and default-procedure message in the public vectors for the test
 * to inspect, and answers boxes and mode changes from the fronts of their scripted deques.
 */
#include "platform/window/scripted_services.h"

#include <cstdio>

namespace platform {

MessageAnswer ScriptedServices::ShowMessage(const MessageBoxRequest& request) {
  shown.push_back(request);
  if (echoToStderr) std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
  if (!answers.empty()) {
    MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // With the script used up, YesNo boxes answer Yes and all others answer Ok.
  return request.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

DisplayChange ScriptedServices::ChangeDisplayMode(const DisplayModeRequest& request) {
  modeRequests.push_back(request);
  // An empty script grants every change, so a test only queues the refusals it wants.
  if (modeResults.empty()) return DisplayChange::Successful;
  const DisplayChange result = modeResults.front();
  modeResults.pop_front();
  return result;
}

void ScriptedServices::RestoreDisplayMode() {
  ++restoreCount;
  if (echoToStderr) std::fprintf(stderr, "display mode restored\n");
}

std::int64_t ScriptedServices::DefaultWindowProc(Window* window, MessageId id, std::uint64_t wParam,
                                                 std::int64_t lParam) {
  defaultHandled.push_back(Message{window, id, wParam, lParam});
  return 0;
}

}  // namespace platform
