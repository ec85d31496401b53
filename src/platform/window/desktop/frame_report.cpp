#include "platform/window/desktop/frame_report.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace platform {
namespace {

constexpr auto kFrameWait = std::chrono::milliseconds(500);  // longest wait for the report
constexpr auto kFramePoll = std::chrono::milliseconds(5);
// Window managers report a frame in steps (openbox adds the bottom handle
// after the title bar): the report counts once it has held this long.
constexpr auto kFrameSettle = std::chrono::milliseconds(100);
constexpr long kExtentValues = 4;  // left, right, top, bottom
constexpr long kMaxSupported = 1024;

bool ReadCardinals(Display* display, ::Window window, Atom property, long count, std::vector<long>* values) {
  Atom type = None;
  int format = 0;
  unsigned long got = 0, remaining = 0;
  unsigned char* data = nullptr;
  const bool ok = XGetWindowProperty(display, window, property, 0, count, False, AnyPropertyType, &type,
                                     &format, &got, &remaining, &data) == Success &&
                  format == 32 && data != nullptr;
  if (ok) {
    // Xlib hands 32-bit items over as longs.
    const auto* items = reinterpret_cast<const long*>(data);
    values->assign(items, items + got);
  }
  if (data != nullptr) XFree(data);
  return ok;
}

bool ManagerReportsFrames(Display* display, Atom extents) {
  std::vector<long> supported;
  if (!ReadCardinals(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False),
                     kMaxSupported, &supported))
    return false;
  return std::find(supported.begin(), supported.end(), static_cast<long>(extents)) != supported.end();
}

// The report, empty when there is none; false while it does not fit the
// decoration yet.
bool ReportFits(Display* display, ::Window window, Atom extents, bool bordered, std::vector<long>* values) {
  values->clear();
  const bool reported =
      ReadCardinals(display, window, extents, kExtentValues, values) && values->size() == kExtentValues;
  if (!reported) values->clear();
  const bool anyFrame = reported && std::any_of(values->begin(), values->end(), [](long v) { return v > 0; });
  return bordered ? anyFrame : !anyFrame;
}

}  // namespace

bool AwaitFrameReport(Display* display, ::Window window, bool bordered, FrameReport* frame) {
  *frame = FrameReport{};
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  if (!ManagerReportsFrames(display, extents)) return false;
  const auto deadline = std::chrono::steady_clock::now() + kFrameWait;
  std::vector<long> settled;
  auto settledSince = deadline;
  std::vector<long> values;
  for (;;) {
    XSync(display, False);
    const auto now = std::chrono::steady_clock::now();
    if (!ReportFits(display, window, extents, bordered, &values)) {
      settledSince = deadline;
    } else if (values != settled || settledSince == deadline) {
      settled = values;
      settledSince = now;
    } else if (now - settledSince >= kFrameSettle) {
      break;
    }
    if (now >= deadline) break;
    std::this_thread::sleep_for(kFramePoll);
  }
  if (values.size() == kExtentValues)
    *frame = FrameReport{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                         static_cast<int>(values[3])};
  return true;
}

}  // namespace platform
