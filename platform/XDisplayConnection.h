#pragma once

#include <X11/Xlib.h>

// The program's one connection to the X display that DISPLAY names, opened
// on first use and kept for the life of the program: the server forgets
// settings such as the screen-saver time-out when its last client leaves,
// so a connection per call would lose what it set. Calls are serialised
// through XDisplayLock. nullptr when no display can be opened (asked again
// on the next call).
Display* GetXDisplay();

class XDisplayLock {
public:
    XDisplayLock();
    ~XDisplayLock();
    XDisplayLock(const XDisplayLock&) = delete;
    XDisplayLock& operator=(const XDisplayLock&) = delete;
};
