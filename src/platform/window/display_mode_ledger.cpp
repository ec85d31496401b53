/*
 * Keeps a four-value mode record as a CARDINAL property on the root window. RecordModeChange
 * writes it and syncs, UsersMode reads it to learn the desktop's mode, and RestoreRecordedMode
 * puts the user's mode back and deletes the record while it still matches. ReadRecord accepts only
 * a property of exactly the expected type, format and length.
 */
#include "platform/window/display_mode_ledger.h"

#include <X11/Xatom.h>

namespace platform {
namespace {

constexpr char kRecordProperty[] = "_ROZEVA_DISPLAY_MODES";
constexpr int kRecordValues = 4;  // user width, user height, set width, set height

Atom RecordAtom(Display* display) { return XInternAtom(display, kRecordProperty, False); }

bool ReadRecord(Display* display, ModeRecord* record) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  // Asks for at most four 32-bit items; a property that is shorter, of another type or in another
  // format leaves ok false.
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), RecordAtom(display), 0,
                                        kRecordValues, False, XA_CARDINAL, &type, &format, &count,
                                        &remaining, &data);
  const bool ok = status == Success && type == XA_CARDINAL && format == 32 && count == kRecordValues;
  if (ok) {
    // Xlib hands 32-bit items over as longs.
    const auto* values = reinterpret_cast<const long*>(data);
    *record = ModeRecord{{static_cast<int>(values[0]), static_cast<int>(values[1])},
                         {static_cast<int>(values[2]), static_cast<int>(values[3])}};
  }
  // Freed whatever the checks found, so a rejected property leaks nothing.
  if (data != nullptr) XFree(data);
  return ok;
}

}  // namespace

ScreenMode UsersMode(Display* display, ScreenMode current) {
  ModeRecord recorded;
  // Example: the record holds user 1920x1080 and set 640x480; with the screen at 640x480 this
  // returns 1920x1080, and at any other mode it returns current.
  if (ReadRecord(display, &recorded) && recorded.set == current) return recorded.user;
  return current;
}

void RecordModeChange(Display* display, const ModeRecord& record) {
  const long values[kRecordValues] = {record.user.width, record.user.height, record.set.width,
                                      record.set.height};
  XChangeProperty(display, DefaultRootWindow(display), RecordAtom(display), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(values), kRecordValues);
  // Synced so the property is on the server, and visible to other copies, before this returns.
  XSync(display, False);
}

bool RestoreRecordedMode(Display* display, const ModeRecord& record) {
  ScreenMode current;
  // Nothing is set once the screen shows another mode, so a mode another client chose since then
  // is left alone.
  if (!ReadScreenMode(display, &current) || current != record.set) return false;
  SetScreenMode(display, record.user);
  ModeRecord recorded;
  // Deleted only while the record is still exactly this copy's; a record another copy wrote since
  // then stays.
  if (ReadRecord(display, &recorded) && recorded.set == record.set && recorded.user == record.user)
    XDeleteProperty(display, DefaultRootWindow(display), RecordAtom(display));
  XSync(display, False);
  return true;
}

}  // namespace platform
