#include "ScreenSaverTimeout.h"

#include <X11/Xlib.h>

#include <memory>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

}  // namespace

bool GetScreenSaverTimeout(int& seconds)
{
    DisplayHandle display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    int interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(display.get(), &seconds, &interval, &blanking, &exposures);
    return true;
}

bool SetScreenSaverTimeout(int seconds)
{
    DisplayHandle display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(display.get(), &timeout, &interval, &blanking, &exposures);
    XSetScreenSaver(display.get(), seconds, interval, blanking, exposures);
    // The server applies the change before the connection closes.
    XSync(display.get(), False);
    return true;
}
