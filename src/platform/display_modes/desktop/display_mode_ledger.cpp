/*
 * Keeps one record of a mode change as six CARDINALs on the root window, where every copy of the
 * program on the display can see it. UsersMode trusts a record only while the screen still shows
 * the recorded set mode and the recorder's window still carries its pid. RestoreRecordedMode
 * switches back only when the screen shows the mode this copy set. It then deletes the record only
 * if the root still holds exactly this copy's record.
 */
#include "platform/display_modes/desktop/display_mode_ledger.h"

#include <X11/Xatom.h>

#include <vector>

#include "platform/display_modes/desktop/x_property.h"

namespace platform {
namespace {

constexpr char kRecordProperty[] = "_ROZEVA_DISPLAY_MODES";
// user width, user height, set width, set height, owner window, owner pid
constexpr long kRecordValues = 6;

Atom RecordAtom(Display* display) { return XInternAtom(display, kRecordProperty, False); }

bool ReadCardinals(Display* display, ::Window window, Atom property, long count, std::vector<long>* values) {
  return ReadLongProperty(display, window, property, XA_CARDINAL, count, values);
}

bool ReadRecord(Display* display, ModeRecord* record) {
  std::vector<long> values;
  // A property that cannot be read, or that yields anything but six values, counts as no record.
  if (!ReadCardinals(display, DefaultRootWindow(display), RecordAtom(display), kRecordValues, &values) ||
      values.size() != static_cast<std::size_t>(kRecordValues))
    return false;
  *record = ModeRecord{{static_cast<int>(values[0]), static_cast<int>(values[1])},
                       {static_cast<int>(values[2]), static_cast<int>(values[3])},
                       {static_cast<unsigned long>(values[4]), values[5]}};
  return true;
}

bool SameRecord(const ModeRecord& a, const ModeRecord& b) {
  return a.user == b.user && a.set == b.set && a.owner.window == b.owner.window && a.owner.pid == b.owner.pid;
}

bool OwnerStillThere(Display* display, const ModeOwner& owner) {
  std::vector<long> pid;
  // A window id of 0 never counts as an owner, and the window's _NET_WM_PID must match the
  // recorded pid.
  return owner.window != 0 &&
         ReadCardinals(display, owner.window, XInternAtom(display, "_NET_WM_PID", False), 1, &pid) &&
         pid.size() == 1 && pid[0] == owner.pid;
}

}  // namespace

ScreenMode UsersMode(Display* display, ScreenMode current) {
  ModeRecord recorded;
  // Suppose a first copy recorded user 1920x1080 and set 800x600, and it is still running. Then a
  // second copy seeing 800x600 gets 1920x1080; seeing anything else, it gets the current mode.
  if (ReadRecord(display, &recorded) && recorded.set == current && OwnerStillThere(display, recorded.owner))
    return recorded.user;
  return current;
}

void RecordModeChange(Display* display, const ModeRecord& record) {
  const long values[kRecordValues] = {record.user.width,
                                      record.user.height,
                                      record.set.width,
                                      record.set.height,
                                      static_cast<long>(record.owner.window),
                                      record.owner.pid};
  XChangeProperty(display, DefaultRootWindow(display), RecordAtom(display), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(values), kRecordValues);
  // XSync makes the server apply the write before this returns.
  XSync(display, False);
}

bool RestoreRecordedMode(Display* display, const ModeRecord& record) {
  ScreenMode current;
  // Returns false without touching the screen when the mode cannot be read or differs from the one
  // this copy set.
  if (!ReadScreenMode(display, &current) || current != record.set) return false;
  SetScreenMode(display, record.user);
  ModeRecord recorded;
  // A record another copy has written since is left in place.
  if (ReadRecord(display, &recorded) && SameRecord(recorded, record))
    XDeleteProperty(display, DefaultRootWindow(display), RecordAtom(display));
  XSync(display, False);
  return true;
}

}  // namespace platform
