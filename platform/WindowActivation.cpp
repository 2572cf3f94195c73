#include "WindowActivation.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <vector>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

wxString WindowTitle(Display* display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, netName, 0, 4096, False, utf8, &type, &format, &count, &remaining, &data)
            == Success
        && data != nullptr) {
        wxString title = wxString::FromUTF8(reinterpret_cast<const char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
        wxString title = wxString::FromUTF8(name);
        XFree(name);
        return title;
    }
    return {};
}

// Top-level windows as the window manager lists them, or else the root's
// children (and, for reparenting window managers, their children).
std::vector<Window> CandidateWindows(Display* display, Window root)
{
    std::vector<Window> windows;
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (clientList != None
        && XGetWindowProperty(display, root, clientList, 0, 65536, False, XA_WINDOW, &type, &format, &count,
                              &remaining, &data)
            == Success
        && data != nullptr) {
        const Window* list = reinterpret_cast<const Window*>(data);
        windows.assign(list, list + count);
        XFree(data);
        if (!windows.empty())
            return windows;
    }
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int childCount = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &childCount) && children != nullptr) {
        for (unsigned int i = 0; i < childCount; ++i) {
            windows.push_back(children[i]);
            Window* grandChildren = nullptr;
            unsigned int grandCount = 0;
            if (XQueryTree(display, children[i], &rootReturn, &parent, &grandChildren, &grandCount)
                && grandChildren != nullptr) {
                windows.insert(windows.end(), grandChildren, grandChildren + grandCount);
                XFree(grandChildren);
            }
        }
        XFree(children);
    }
    return windows;
}

void RequestActivation(Display* display, Window root, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // the request comes from a pager-like tool: honour it
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XMapRaised(display, window);
    XFlush(display);
}

} // namespace

bool ActivateWindowWithTitle(const wxString& title)
{
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display.get());
    for (Window window : CandidateWindows(display.get(), root)) {
        if (WindowTitle(display.get(), window) == title) {
            RequestActivation(display.get(), root, window);
            return true;
        }
    }
    return false;
}
