#include "WindowActivation.h"

#include "XErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

std::string TitleOf(Display* display, Window window, Atom netWmName, Atom utf8String)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netWmName, 0, 4096, False, utf8String, &type, &format, &count, &after,
                           &data) == Success
        && data != nullptr && type == utf8String && format == 8) {
        title.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr)
        XFree(data);
    if (!title.empty())
        return title;
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

// The process that owns the window, 0 when it does not say.
long PidOf(Display* display, Window window, Atom netWmPid)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success
        && data != nullptr && type == XA_CARDINAL && format == 32 && count == 1) {
        pid = *reinterpret_cast<const long*>(data);
    }
    if (data != nullptr)
        XFree(data);
    return pid;
}

struct Atoms {
    Atom netWmName;
    Atom utf8String;
    Atom netWmPid;
};

// Depth-first through the window tree: window managers put client windows
// inside frames of their own.
// Windows of this process are skipped: its own window, never shown, carries
// the same title.
Window FindByTitle(Display* display, Window window, const std::string& title, const Atoms& atoms, int depth)
{
    if (TitleOf(display, window, atoms.netWmName, atoms.utf8String) == title
        && PidOf(display, window, atoms.netWmPid) != static_cast<long>(getpid()))
        return window;
    if (depth == 0)
        return None;
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return None;
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i)
        found = FindByTitle(display, children[i], title, atoms, depth - 1);
    if (children != nullptr)
        XFree(children);
    return found;
}

} // namespace

bool ActivateWindowWithTitle(const wxString& title)
{
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    Display* d = display.get();
    // Windows may vanish while the tree is walked, and under XWayland the
    // server owns only some of them: a refused request is a failure here.
    XErrorTrap trap(d, "ActivateWindowWithTitle");
    const Window root = DefaultRootWindow(d);
    const Atoms atoms {XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False),
                       XInternAtom(d, "_NET_WM_PID", False)};
    const Window window = FindByTitle(d, root, std::string(title.utf8_str()), atoms, 3);
    if (window == None)
        return false;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // from a pager-like tool, which window managers honour
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XMapRaised(d, window);
    return !trap.Failed();
}
