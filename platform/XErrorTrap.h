#pragma once

#include <X11/Xlib.h>

#include <string>

// Catches the X errors of one display connection for as long as it lives,
// so that a call the X server refuses becomes a logged failure instead of
// the end of the program (Xlib's and the toolkit's handlers exit). Under
// XWayland the server does not own the desktop's windows, and a rootless
// root window cannot be read: such calls are expected to fail there.
// Errors of other connections go on to the handler that was in place.
// One trap at a time across the process (other threads wait); traps do not
// nest.
class XErrorTrap {
public:
    // context names the caller in the log line ("ActionScreenCapture::GrabScreen").
    XErrorTrap(Display* display, const char* context);
    // Waits for the server's answers, logs an error caught and restores the
    // handler that was in place.
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server's answers so far; true when any request failed.
    bool Failed();
    // "BadMatch (invalid parameter attributes), request 73.0"; empty without an error.
    std::string ErrorText();

private:
    Display* m_display;
    const char* m_context;
};
