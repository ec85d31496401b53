#include "platform/display_modes/desktop/screen_modes.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// The lit output and its controller, with the screen's resources; freed
// together.
class LitOutput {
 public:
  explicit LitOutput(Display* display) : display_(display) {
    int eventBase = 0, errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) return;
    const ::Window root = DefaultRootWindow(display);
    resources_ = XRRGetScreenResourcesCurrent(display, root);
    if (resources_ == nullptr) return;
    const RROutput primary = XRRGetOutputPrimary(display, root);
    for (int i = -1; i < resources_->noutput && crtc_ == nullptr; ++i) {
      const RROutput candidate = i < 0 ? primary : resources_->outputs[i];
      if (candidate == None) continue;
      XRROutputInfo* info = XRRGetOutputInfo(display, resources_, candidate);
      if (info != nullptr && info->crtc != None) {
        crtc_ = XRRGetCrtcInfo(display, resources_, info->crtc);
        if (crtc_ != nullptr) {
          output_ = info;
          outputId_ = candidate;
          continue;
        }
      }
      if (info != nullptr) XRRFreeOutputInfo(info);
    }
  }
  ~LitOutput() {
    if (crtc_ != nullptr) XRRFreeCrtcInfo(crtc_);
    if (output_ != nullptr) XRRFreeOutputInfo(output_);
    if (resources_ != nullptr) XRRFreeScreenResources(resources_);
  }
  LitOutput(const LitOutput&) = delete;
  LitOutput& operator=(const LitOutput&) = delete;

  bool found() const { return crtc_ != nullptr; }
  const char* name() const { return output_->name; }
  ScreenMode current() const { return Turned(shown()); }
  OutputArea area() const {
    const ScreenMode size = shown();
    return OutputArea{crtc_->x, crtc_->y, size.width, size.height};
  }

  // The output's mode of that size, None when it has none.
  RRMode find(ScreenMode mode) const {
    for (int i = 0; i < output_->nmode; ++i)
      for (int j = 0; j < resources_->nmode; ++j) {
        const XRRModeInfo& info = resources_->modes[j];
        if (info.id == output_->modes[i] && static_cast<int>(info.width) == mode.width &&
            static_cast<int>(info.height) == mode.height)
          return info.id;
      }
    return None;
  }

  // The screen takes the size that holds every output with this one in
  // the new mode (the mode's own size on a one-monitor desktop), so that
  // the desktop and its windows fit the picture: the controller is
  // switched off, the screen resized, the controller set. A refused mode
  // puts the old one back, so that the screen is never left dark.
  bool set(RRMode mode, ScreenMode size) {
    XGrabServer(display_);
    XRRSetCrtcConfig(display_, resources_, output_->crtc, CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0);
    const ScreenMode oldSize = screenHolding(shown());
    resizeScreen(screenHolding(Turned(size)));
    const bool done = setController(mode);
    if (!done) {
      resizeScreen(oldSize);
      setController(crtc_->mode);
    }
    XUngrabServer(display_);
    return done;
  }

 private:
  bool quarterTurned() const { return (crtc_->rotation & (RR_Rotate_90 | RR_Rotate_270)) != 0; }
  // The controller's size is the mode's as the output shows it.
  ScreenMode shown() const { return ScreenMode{static_cast<int>(crtc_->width), static_cast<int>(crtc_->height)}; }
  // A mode's size as shown, or a shown size as the mode's: on an output
  // turned a quarter, width and height swap either way.
  ScreenMode Turned(ScreenMode size) const { return quarterTurned() ? ScreenMode{size.height, size.width} : size; }

  // The smallest screen that holds the other lit controllers and this one
  // at its place with the given shown size.
  ScreenMode screenHolding(ScreenMode ownShown) const {
    ScreenMode screen{crtc_->x + ownShown.width, crtc_->y + ownShown.height};
    for (int i = 0; i < resources_->ncrtc; ++i) {
      if (resources_->crtcs[i] == output_->crtc) continue;
      XRRCrtcInfo* other = XRRGetCrtcInfo(display_, resources_, resources_->crtcs[i]);
      if (other == nullptr) continue;
      if (other->mode != None) {
        screen.width = std::max(screen.width, other->x + static_cast<int>(other->width));
        screen.height = std::max(screen.height, other->y + static_cast<int>(other->height));
      }
      XRRFreeCrtcInfo(other);
    }
    return screen;
  }

  // A screen may refuse the size (a server that cannot resize); the mode
  // is set all the same.
  void resizeScreen(ScreenMode size) {
    const int screen = DefaultScreen(display_);
    const int mmWidth = size.width * DisplayWidthMM(display_, screen) / DisplayWidth(display_, screen);
    const int mmHeight = size.height * DisplayHeightMM(display_, screen) / DisplayHeight(display_, screen);
    XSync(display_, False);
    auto* previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XRRSetScreenSize(display_, DefaultRootWindow(display_), size.width, size.height, mmWidth, mmHeight);
    XSync(display_, False);
    XSetErrorHandler(previous);
  }

  bool setController(RRMode mode) {
    RROutput outputs[] = {outputId_};
    return XRRSetCrtcConfig(display_, resources_, output_->crtc, CurrentTime, crtc_->x, crtc_->y, mode,
                            crtc_->rotation, outputs, 1) == RRSetConfigSuccess;
  }

  Display* display_;
  XRRScreenResources* resources_ = nullptr;
  XRROutputInfo* output_ = nullptr;
  XRRCrtcInfo* crtc_ = nullptr;
  RROutput outputId_ = None;
};

// Every Xwayland announces an extension of this name; before version 24 its
// outputs were also named XWAYLAND0, XWAYLAND1...
constexpr char kXwaylandExtension[] = "XWAYLAND";
constexpr char kXwaylandOutputPrefix[] = "XWAYLAND";

}  // namespace

bool ReadScreenMode(Display* display, ScreenMode* mode) {
  LitOutput output(display);
  if (!output.found()) return false;
  *mode = output.current();
  return true;
}

bool ReadOutputArea(Display* display, OutputArea* area) {
  LitOutput output(display);
  if (!output.found()) return false;
  *area = output.area();
  return true;
}

bool ScreenOffersMode(Display* display, ScreenMode mode) {
  LitOutput output(display);
  return output.found() && output.find(mode) != None;
}

bool SetScreenMode(Display* display, ScreenMode mode) {
  LitOutput output(display);
  if (!output.found()) return false;
  if (output.current() == mode) return true;
  const RRMode id = output.find(mode);
  if (id == None || !output.set(id, mode)) return false;
  XSync(display, False);
  return true;
}

bool IsXwayland(Display* display) {
  int opcode = 0, eventBase = 0, errorBase = 0;
  if (XQueryExtension(display, kXwaylandExtension, &opcode, &eventBase, &errorBase)) return true;
  LitOutput output(display);
  return output.found() &&
         std::strncmp(output.name(), kXwaylandOutputPrefix, sizeof kXwaylandOutputPrefix - 1) == 0;
}

}  // namespace platform
