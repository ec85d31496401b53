/*
 * Keeps a record on the root window of a screen mode change: the user's mode, the mode set in its
 * place, and the window and process id that set it. RecordModeChange writes the record after a
 * change. UsersMode reads through it to find the mode to go back to. RestoreRecordedMode puts the
 * user's mode back and removes the record. The record is one property of six 32-bit cardinals, so
 * it outlives the process that wrote it.
 */
#include "platform/window/desktop/display_mode_ledger.h"

#include <X11/Xatom.h>

#include <vector>

namespace platform {
namespace {

constexpr char kRecordProperty[] = "_ROZEVA_DISPLAY_MODES";
// user width, user height, set width, set height, owner window, owner pid
constexpr long kRecordValues = 6;

Atom RecordAtom(Display* display) { return XInternAtom(display, kRecordProperty, False); }

// A window's 32-bit CARDINAL property; false when the window or the
// property is not there (a window that is gone raises no error report).
bool ReadCardinals(Display* display, ::Window window, Atom property, long count, std::vector<long>* values) {
  // Syncs first so that errors from earlier requests still reach the previous handler, not the
  // silent one below.
  XSync(display, False);
  // A lambda with no captures converts to the handler pointer. It drops every error, so a window
  // that is gone simply fails the read.
  auto* previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Atom type = None;
  int format = 0;
  unsigned long got = 0, remaining = 0;
  unsigned char* data = nullptr;
  const bool ok = XGetWindowProperty(display, window, property, 0, count, False, XA_CARDINAL, &type, &format,
                                     &got, &remaining, &data) == Success &&
                  type == XA_CARDINAL && format == 32 && data != nullptr;
  if (ok) {
    // Xlib hands 32-bit items over as longs.
    const auto* items = reinterpret_cast<const long*>(data);
    values->assign(items, items + got);
  }
  if (data != nullptr) XFree(data);
  // Syncs again so that any error from this read arrives before the previous handler is put back.
  XSync(display, False);
  XSetErrorHandler(previous);
  return ok;
}

bool ReadRecord(Display* display, ModeRecord* record) {
  std::vector<long> values;
  // A record counts only when all six values are present.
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

// The owner counts as still there only while its window carries a _NET_WM_PID equal to the
// recorded pid. Window 0 never counts.
bool OwnerStillThere(Display* display, const ModeOwner& owner) {
  std::vector<long> pid;
  return owner.window != 0 &&
         ReadCardinals(display, owner.window, XInternAtom(display, "_NET_WM_PID", False), 1, &pid) &&
         pid.size() == 1 && pid[0] == owner.pid;
}

}  // namespace

// Returns the recorded user mode only when the screen is still in the mode the record set and its
// owner is still there. Otherwise the current mode stands.
ScreenMode UsersMode(Display* display, ScreenMode current) {
  ModeRecord recorded;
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
  // PropModeReplace overwrites any earlier record as a whole.
  XChangeProperty(display, DefaultRootWindow(display), RecordAtom(display), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(values), kRecordValues);
  XSync(display, False);
}

bool RestoreRecordedMode(Display* display, const ModeRecord& record) {
  ScreenMode current;
  // Returns false, with nothing changed, when the screen has left the recorded mode since the
  // record was written.
  if (!ReadScreenMode(display, &current) || current != record.set) return false;
  SetScreenMode(display, record.user);
  ModeRecord recorded;
  // Deletes the property only if it still holds this same record, so a record written since by
  // another process stays.
  if (ReadRecord(display, &recorded) && SameRecord(recorded, record))
    XDeleteProperty(display, DefaultRootWindow(display), RecordAtom(display));
  XSync(display, False);
  return true;
}

}  // namespace platform
