#pragma once
// Our thread's message queue: messages posted by the program, in the order
// they were posted, merged with the desktop's window events translated into
// the same messages. A quit message ends GetMessage. Messages addressed to a
// window reach it through its class's window procedure (window.h).

#include <cstdint>

namespace platform {

class Window;

enum class MessageId : std::uint32_t { Create, Size, Paint, KeyDown, Close, Destroy, Quit };

struct Message {
  Window* window = nullptr;  // null for messages to the thread (Quit)
  MessageId id = MessageId::Quit;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
};

// A Size message carries the client width in the low 16 bits of lParam and
// the height in the next 16.
constexpr std::int64_t MakeSizeParam(int width, int height) {
  return static_cast<std::int64_t>((static_cast<std::uint32_t>(height) & 0xFFFFu) << 16 |
                                   (static_cast<std::uint32_t>(width) & 0xFFFFu));
}
constexpr int SizeParamWidth(std::int64_t lParam) { return static_cast<int>(lParam & 0xFFFF); }
constexpr int SizeParamHeight(std::int64_t lParam) { return static_cast<int>((lParam >> 16) & 0xFFFF); }

// Appends a message to the queue. A posted Quit ends GetMessage like the one
// of PostQuitMessage, but in its place among the other posted messages.
void PostMessage(Window* window, MessageId id, std::uint64_t wParam, std::int64_t lParam);

// Asks the loop to end: GetMessage returns the Quit (wParam = exitCode) once
// no posted message is left ahead of it.
void PostQuitMessage(int exitCode);

// Collects the desktop's pending events, then reports whether a message is
// waiting and copies the next one into *message. With remove, takes it.
enum class PeekMode { NoRemove, Remove };
bool PeekMessage(Message* message, PeekMode mode = PeekMode::NoRemove);

// Takes the next message, waiting for the desktop when there is none.
// Returns 0 for Quit, 1 otherwise; -1 (message left unchanged) when nothing
// could ever arrive because no window system is running.
int GetMessage(Message* message);

// Hands the message to its window's procedure and returns the procedure's
// result; messages to the thread or to unknown windows return 0.
std::int64_t DispatchMessage(const Message& message);

// The default handling of a message the procedure does not handle itself.
std::int64_t DefWindowProc(Window* window, MessageId id, std::uint64_t wParam, std::int64_t lParam);

// Drops every queued message and a pending quit; for tests that reuse the
// process for several runs of the loop.
void ClearMessageQueue();

}  // namespace platform
