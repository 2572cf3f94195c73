/*
 * Keeps one shared Xlib connection in function statics, behind a recursive mutex that XDisplayLock
 * also takes. A caller can therefore hold the lock across several Xlib calls on the connection
 * GetXDisplay returns.
 */
#include "XDisplayConnection.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace {

std::recursive_mutex& Lock()
{
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace

XDisplayLock::XDisplayLock()
{
    Lock().lock();
}

XDisplayLock::~XDisplayLock()
{
    Lock().unlock();
}

Display* GetXDisplay()
{
    // Recursive, so GetXDisplay may be called by a thread that already holds an XDisplayLock.
    std::lock_guard<std::recursive_mutex> locker(Lock());
    static Display* display = nullptr;
    static std::string openedFor;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return nullptr;
    // A different DISPLAY (a test that points elsewhere) gets a connection of its own.
    if (display != nullptr && openedFor != name) {
        XCloseDisplay(display);
        display = nullptr;
    }
    if (display == nullptr) {
        display = XOpenDisplay(name);
        openedFor = display != nullptr ? name : "";
    }
    return display;
}
