#include "ScreenSaverTimeout.h"

#include "XDisplayConnection.h"
#include "XErrorTrap.h"

bool GetScreenSaverTimeout(int& seconds)
{
    XDisplayLock lock;
    Display* display = GetXDisplay();
    if (display == nullptr)
        return false;
    XErrorTrap trap(display, "GetScreenSaverTimeout");
    int interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(display, &seconds, &interval, &blanking, &exposures);
    return !trap.Failed();
}

bool SetScreenSaverTimeout(int seconds)
{
    XDisplayLock lock;
    Display* display = GetXDisplay();
    if (display == nullptr)
        return false;
    XErrorTrap trap(display, "SetScreenSaverTimeout");
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(display, &timeout, &interval, &blanking, &exposures);
    XSetScreenSaver(display, seconds, interval, blanking, exposures);
    return !trap.Failed();
}
