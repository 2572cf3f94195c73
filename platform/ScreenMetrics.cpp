#include "ScreenMetrics.h"

#include <X11/Xlib.h>

void GetPrimaryScreenSize(int& width, int& height)
{
    width = 0;
    height = 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    const int screen = DefaultScreen(display);
    width = DisplayWidth(display, screen);
    height = DisplayHeight(display, screen);
    XCloseDisplay(display);
}
