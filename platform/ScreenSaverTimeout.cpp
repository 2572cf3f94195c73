#include "ScreenSaverTimeout.h"

#include "XDisplayConnection.h"

bool GetScreenSaverTimeout(int& seconds)
{
    XDisplayLock lock;
    Display* display = GetXDisplay();
    if (display == nullptr)
        return false;
    int interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(display, &seconds, &interval, &blanking, &exposures);
    return true;
}

bool SetScreenSaverTimeout(int seconds)
{
    XDisplayLock lock;
    Display* display = GetXDisplay();
    if (display == nullptr)
        return false;
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(display, &timeout, &interval, &blanking, &exposures);
    XSetScreenSaver(display, seconds, interval, blanking, exposures);
    XSync(display, False);
    return true;
}
