/*
 * Records every box shown, then answers with the next scripted answer, or with Yes for yes/no
 * boxes and Ok for others once the script runs dry.
 */
#include "platform/scripted_services.h"

namespace platform {

MessageAnswer ScriptedServices::ShowMessage(const MessageBoxRequest& request) {
  shown.push_back(request);
  if (!answers.empty()) {
    MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  return request.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

}  // namespace platform
