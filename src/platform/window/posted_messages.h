#pragma once
// The messages the program posts, and a posted quit, for both faces'
// message queues: PostMessage and PostQuitMessage (message_queue.h) fill
// it; each face's queue takes from it before the desktop's or the page's
// own events.

#include "platform/window/message_queue.h"

namespace platform {

// True while a posted message (not a quit) waits.
bool HasPostedMessages();

// Copies the oldest posted message into *message, or the posted quit once
// no message is left ahead of it; with remove, takes it. False when
// neither waits.
bool NextPostedMessage(Message* message, bool remove);

// Drops the messages posted to the window.
void ClearMessagesFor(const Window* window);

// Drops every posted message and a posted quit.
void ClearPostedMessages();

}  // namespace platform
