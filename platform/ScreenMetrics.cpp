#include "ScreenMetrics.h"

#include "XDisplayConnection.h"

void GetPrimaryScreenSize(int& width, int& height)
{
    width = 0;
    height = 0;
    XDisplayLock lock;
    Display* display = GetXDisplay();
    if (display == nullptr)
        return;
    const int screen = DefaultScreen(display);
    width = DisplayWidth(display, screen);
    height = DisplayHeight(display, screen);
}
