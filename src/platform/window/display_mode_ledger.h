#pragma once
// Which mode to put back, shared by every copy of the program on the
// display. A copy that changes the mode writes on the root window the mode
// the user had and the mode it set. A second copy that starts while the
// screen still shows a mode set by the first takes the first one's
// "user's mode" as its own, so that neither copy takes the other's mode for
// the desktop. On the way out a copy restores only while the screen still
// shows the mode it set itself: a mode someone else set since is left alone.
// Platform layer only.

#include "platform/window/screen_modes.h"

namespace platform {

struct ModeRecord {
  ScreenMode user;  // what to put back
  ScreenMode set;   // what this copy switched to
};

// The user's mode as far as it can be known: the recorded one while the
// screen shows the mode its recorder set, else the screen's current mode.
ScreenMode UsersMode(Display* display, ScreenMode current);

// Records a change this copy made.
void RecordModeChange(Display* display, const ModeRecord& record);

// Puts the user's mode back if the screen still shows record.set, and
// removes the record when it is this copy's. True when the screen was ours
// to restore.
bool RestoreRecordedMode(Display* display, const ModeRecord& record);

}  // namespace platform
