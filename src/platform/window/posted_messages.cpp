/*
 * Holds posted messages in first-in, first-out order, with one pending quit kept beside them.
 * PostMessage appends; PostQuitMessage only sets a flag and a code, so a second call replaces the
 * code. NextPostedMessage hands out every queued message before the quit.
 */
#include "platform/window/posted_messages.h"

#include <deque>

namespace platform {
namespace {

std::deque<Message>& Queue() {
  static std::deque<Message> queue;
  return queue;
}

bool quitPending = false;
int quitCode = 0;

}  // namespace

void PostMessage(Window* window, MessageId id, std::uint64_t wParam, std::int64_t lParam) {
  Queue().push_back(Message{window, id, wParam, lParam});
}

void PostQuitMessage(int exitCode) {
  quitPending = true;
  quitCode = exitCode;
}

bool HasPostedMessages() { return !Queue().empty(); }

bool NextPostedMessage(Message* message, bool remove) {
  auto& queue = Queue();
  if (!queue.empty()) {
    *message = queue.front();
    if (remove) queue.pop_front();
    return true;
  }
  // The quit is rebuilt from the stored code each time, so a peek without remove reports it again
  // on the next call.
  if (quitPending) {
    *message = Message{nullptr, MessageId::Quit, static_cast<std::uint64_t>(quitCode), 0};
    if (remove) quitPending = false;
    return true;
  }
  return false;
}

void ClearMessagesFor(const Window* window) {
  auto& queue = Queue();
  for (auto it = queue.begin(); it != queue.end();) {
    if (it->window == window)
      it = queue.erase(it);
    else
      ++it;
  }
}

void ClearPostedMessages() {
  Queue().clear();
  quitPending = false;
  quitCode = 0;
}

}  // namespace platform
