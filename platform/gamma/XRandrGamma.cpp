// SPDX-License-Identifier: MIT
// Gamma ramps of every CRTC of the X display, through RandR.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <memory>

#include "platform/gamma/Gamma.h"

namespace {

// Reads and writes the gamma of the display's CRTCs and samples the pointer over one X connection,
// opened on first use and kept until destruction. ReadRamps has to run before WriteRamps, because
// it fills crtcs_, which pairs ramps with CRTCs by position. The window argument is ignored, so a
// call covers the whole display. X errors arrive asynchronously, and gXError collects them while
// NoteXError is installed.
bool gXError = false;
int NoteXError(Display*, XErrorEvent*) {
  gXError = true;
  return 0;
}

class XRandrGammaDevice : public TGammaDevice {
 public:
  ~XRandrGammaDevice() override {
    if (display_) XCloseDisplay(display_);
  }

  bool ReadRamps(TGammaWindow, std::vector<TGammaRamp>& ramps) override {
    ramps.clear();
    if (!Open() || noRandr_) return false;
    crtcs_.clear();
    // A CRTC that goes away meanwhile must not end the program through Xlib's default handler.
    gXError = false;
    auto* previous = XSetErrorHandler(NoteXError);
    // Puts the former handler back on every return path.
    struct Restore {
      XErrorHandler handler;
      ~Restore() { XSetErrorHandler(handler); }
    } restore{previous};
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root_);
    if (!resources) return false;
    for (int i = 0; i < resources->ncrtc; ++i) {
      const int size = XRRGetCrtcGammaSize(display_, resources->crtcs[i]);
      // A CRTC without a gamma table is left out of both lists, which keeps them in step.
      if (size <= 0) continue;
      XRRCrtcGamma* gamma = XRRGetCrtcGamma(display_, resources->crtcs[i]);
      if (!gamma) continue;
      TGammaRamp ramp;
      ramp.red.assign(gamma->red, gamma->red + gamma->size);
      ramp.green.assign(gamma->green, gamma->green + gamma->size);
      ramp.blue.assign(gamma->blue, gamma->blue + gamma->size);
      XRRFreeGamma(gamma);
      crtcs_.push_back(resources->crtcs[i]);
      ramps.push_back(std::move(ramp));
    }
    XRRFreeScreenResources(resources);
    // Waits until the server has handled all requests, so a late error arrives while NoteXError is
    // still installed.
    XSync(display_, False);
    // One error voids the whole read, because a partial list would cover some outputs and not
    // others.
    if (gXError) ramps.clear(), crtcs_.clear();
    return !ramps.empty();
  }

  bool WriteRamps(TGammaWindow, const std::vector<TGammaRamp>& ramps) override {
    // Refuses ramps that differ in number from the last read, since they are paired by index.
    if (!display_ || ramps.size() != crtcs_.size()) return false;
    gXError = false;
    auto* previous = XSetErrorHandler(NoteXError);
    for (std::size_t i = 0; i < ramps.size(); ++i) {
      const TGammaRamp& ramp = ramps[i];
      XRRCrtcGamma* gamma = XRRAllocGamma(int(ramp.red.size()));
      if (!gamma) continue;
      std::copy(ramp.red.begin(), ramp.red.end(), gamma->red);
      std::copy(ramp.green.begin(), ramp.green.end(), gamma->green);
      std::copy(ramp.blue.begin(), ramp.blue.end(), gamma->blue);
      XRRSetCrtcGamma(display_, crtcs_[i], gamma);
      XRRFreeGamma(gamma);
    }
    XSync(display_, False);
    XSetErrorHandler(previous);
    return !gXError;
  }

  bool MouseButtonDown() override {
    if (!Open()) return false;
    Window rootReturn, child;
    int rootX, rootY, x, y;
    unsigned int mask = 0;
    // XQueryPointer returns false when the pointer is on another screen; that counts as no button.
    if (!XQueryPointer(display_, root_, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask))
      return false;
    return (mask & (Button1Mask | Button3Mask)) != 0;
  }

 private:
  bool Open() {
    if (display_) return true;
    // A failed open is remembered, so later calls do not try to connect again.
    if (tried_) return false;
    tried_ = true;
    display_ = XOpenDisplay(nullptr);
    if (!display_) return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Gamma per CRTC came with RandR 1.2, so a server answering 1.1 gets noRandr_.
    if (!XRRQueryExtension(display_, &eventBase, &errorBase) ||
        !XRRQueryVersion(display_, &major, &minor) || major < 1 || (major == 1 && minor < 2)) {
      // Still good for the pointer; ramps simply stay unavailable.
      root_ = DefaultRootWindow(display_);
      noRandr_ = true;
      return true;
    }
    root_ = DefaultRootWindow(display_);
    return true;
  }

  Display* display_ = nullptr;
  Window root_ = 0;
  bool tried_ = false;
  bool noRandr_ = false;
  std::vector<RRCrtc> crtcs_;
};

}  // namespace

std::unique_ptr<TGammaDevice> MakeXRandrGammaDevice() {
  return std::make_unique<XRandrGammaDevice>();
}
