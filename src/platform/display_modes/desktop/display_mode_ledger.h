#pragma once
// Which mode to put back, shared by every copy of the program on the
// display. A copy that changes the mode writes on the root window the mode
// the user had, the mode it set, and itself as the owner. A second copy
// that starts while the screen still shows a mode set by a first one that
// is still there takes the first one's "user's mode" as its own, so that
// neither copy takes the other's mode for the desktop. A record whose owner
// is gone (killed together with its watcher) steers nobody. On the way out a
// copy restores only while the screen still shows the mode it set itself: a
// mode someone else set since is left alone. Platform layer only.

#include "platform/display_modes/desktop/screen_modes.h"

namespace platform {

// The copy that made a change: one of its X windows and the process id the
// window carries (_NET_WM_PID), so that a window id the server has since
// given to someone else does not pass for it.
struct ModeOwner {
  unsigned long window = 0;
  long pid = 0;
};

struct ModeRecord {
  ScreenMode user;  // what to put back
  ScreenMode set;   // what this copy switched to
  ModeOwner owner;
};

// The user's mode as far as it can be known: the recorded one while the
// screen shows the mode its recorder set and the recorder is still there,
// else the screen's current mode.
ScreenMode UsersMode(Display* display, ScreenMode current);

// Records a change this copy made.
void RecordModeChange(Display* display, const ModeRecord& record);

// Puts the user's mode back if the screen still shows record.set, and
// removes the record when it is this copy's. True when the screen was ours
// to restore.
bool RestoreRecordedMode(Display* display, const ModeRecord& record);

}  // namespace platform
