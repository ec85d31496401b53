// The rule by which copies of the program put the display mode back, on a
// real X server of its own whose screen offers 1280x1024, 800x600 and
// 640x480 (modes added with XRandR, as xrandr --addmode does).

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/display_modes/desktop/display_mode_ledger.h"
#include "platform/display_modes/desktop/screen_modes.h"

namespace {

using platform::ModeRecord;
using platform::ScreenMode;

constexpr ScreenMode kDesktop{1280, 1024};
constexpr ScreenMode kSmall{640, 480};
constexpr ScreenMode kMedium{800, 600};

// A fresh Xvfb with the two smaller modes added to its output.
class OwnXServer : public ::testing::Test {
 protected:
  void SetUp() override {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    server_ = fork();
    if (server_ == 0) {
      const std::string fd = std::to_string(ready[1]);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDERR_FILENO);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    char number[16] = {};
    ssize_t got = read(ready[0], number, sizeof number - 1);
    close(ready[0]);
    ASSERT_GT(got, 0) << "no Xvfb";
    display_ = XOpenDisplay((":" + std::to_string(std::stoi(number))).c_str());
    ASSERT_NE(display_, nullptr);
    AddMode(kSmall, 23750000, 800, 500);
    AddMode(kMedium, 38250000, 1024, 624);
    ScreenMode current;
    ASSERT_TRUE(platform::ReadScreenMode(display_, &current));
    ASSERT_EQ(current, kDesktop);
  }

  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }

  void AddMode(ScreenMode size, unsigned long dotClock, unsigned hTotal, unsigned vTotal) {
    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height) + "_test";
    XRRModeInfo info{};
    info.width = static_cast<unsigned>(size.width);
    info.height = static_cast<unsigned>(size.height);
    info.dotClock = dotClock;
    info.hSyncStart = info.width + 16;
    info.hSyncEnd = info.width + 64;
    info.hTotal = hTotal;
    info.vSyncStart = info.height + 3;
    info.vSyncEnd = info.height + 7;
    info.vTotal = vTotal;
    info.name = const_cast<char*>(name.c_str());
    info.nameLength = static_cast<unsigned>(name.size());
    const ::Window root = DefaultRootWindow(display_);
    const RRMode mode = XRRCreateMode(display_, root, &info);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root);
    ASSERT_NE(resources, nullptr);
    ASSERT_GT(resources->noutput, 0);
    XRRAddOutputMode(display_, resources->outputs[0], mode);
    XRRFreeScreenResources(resources);
    XSync(display_, False);
  }

  // A copy of the program as others see it: a window carrying its pid.
  platform::ModeOwner NewOwner() {
    const ::Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    const long pid = getpid();
    XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XSync(display_, False);
    return platform::ModeOwner{window, pid};
  }

  // What one copy of the program does on a change to `wanted`.
  ModeRecord Change(ScreenMode wanted) {
    ScreenMode current;
    platform::ReadScreenMode(display_, &current);
    const ModeRecord record{platform::UsersMode(display_, current), wanted, NewOwner()};
    EXPECT_TRUE(platform::SetScreenMode(display_, wanted));
    platform::RecordModeChange(display_, record);
    return record;
  }

  ScreenMode Current() {
    ScreenMode current;
    platform::ReadScreenMode(display_, &current);
    return current;
  }

  ScreenMode RootSize() {
    ::Window root = None;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display_, DefaultRootWindow(display_), &root, &x, &y, &width, &height, &border, &depth);
    return ScreenMode{static_cast<int>(width), static_cast<int>(height)};
  }

  pid_t server_ = -1;
  Display* display_ = nullptr;
};

TEST_F(OwnXServer, AModeIsSetWithTheScreenSizeAndPutBack) {
  ASSERT_TRUE(platform::ScreenOffersMode(display_, kSmall));
  EXPECT_FALSE(platform::ScreenOffersMode(display_, {1024, 768}));
  const ModeRecord record = Change(kSmall);
  EXPECT_EQ(record.user, kDesktop);
  EXPECT_EQ(Current(), kSmall);
  EXPECT_EQ(RootSize(), kSmall);  // the screen itself, not only the picture
  EXPECT_TRUE(platform::RestoreRecordedMode(display_, record));
  EXPECT_EQ(Current(), kDesktop);
  EXPECT_EQ(RootSize(), kDesktop);
}

TEST_F(OwnXServer, ASecondCopyLearnsTheUsersModeAndTheFirstLeavesItsModeAlone) {
  const ModeRecord first = Change(kSmall);
  const ModeRecord second = Change(kMedium);  // started on the first one's 640x480
  EXPECT_EQ(second.user, kDesktop);
  // The first ends: the screen no longer shows its mode, so it is left.
  EXPECT_FALSE(platform::RestoreRecordedMode(display_, first));
  EXPECT_EQ(Current(), kMedium);
  // The second ends: back to the user's mode, not to the first one's.
  EXPECT_TRUE(platform::RestoreRecordedMode(display_, second));
  EXPECT_EQ(Current(), kDesktop);
  // Nothing is left recorded: a later start takes the screen as it is.
  EXPECT_EQ(platform::UsersMode(display_, kMedium), kMedium);
}

TEST_F(OwnXServer, AModeSomeoneElseSetIsNeverTakenBack) {
  const ModeRecord record = Change(kSmall);
  ASSERT_TRUE(platform::SetScreenMode(display_, kMedium));  // another program
  EXPECT_FALSE(platform::RestoreRecordedMode(display_, record));
  EXPECT_EQ(Current(), kMedium);
}

// A copy killed together with its watcher leaves its record and its mode
// behind. A later copy takes the recorded user's mode only while the
// recorder is still there: its window, carrying its pid.
enum class OwnerFate { StillThere, WindowGone, WindowIdTakenByAnother };

class LeftRecord : public OwnXServer, public ::testing::WithParamInterface<std::pair<OwnerFate, ScreenMode>> {};

TEST_P(LeftRecord, SteersALaterCopyOnlyWhileItsOwnerIsThere) {
  const ModeRecord first = Change(kSmall);
  const ::Window window = static_cast<::Window>(first.owner.window);
  switch (GetParam().first) {
    case OwnerFate::StillThere: break;
    case OwnerFate::WindowGone: XDestroyWindow(display_, window); break;
    case OwnerFate::WindowIdTakenByAnother: {
      const long otherPid = first.owner.pid + 1;
      XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(&otherPid), 1);
      break;
    }
  }
  XSync(display_, False);
  EXPECT_EQ(platform::UsersMode(display_, kSmall), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Owners, LeftRecord,
                         ::testing::Values(std::make_pair(OwnerFate::StillThere, kDesktop),
                                           std::make_pair(OwnerFate::WindowGone, kSmall),
                                           std::make_pair(OwnerFate::WindowIdTakenByAnother, kSmall)));

}  // namespace
