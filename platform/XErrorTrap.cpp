/*
 * Routes Xlib errors through a process-wide handler while a trap exists. The constructor takes a
 * recursive lock, syncs and installs RecordError, which records the first error of the trapped
 * connection and passes other connections' errors on. Failed and the destructor sync before
 * reading the record. The destructor then restores the earlier handler and releases the lock.
 */
#include "XErrorTrap.h"

#include <wx/log.h>
#include <wx/string.h>

#include <mutex>

namespace {

std::recursive_mutex& TrapLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// The trapped connection and what it caught; guarded by TrapLock.
Display* g_trapped = nullptr;
std::string g_error;
XErrorHandler g_previous = nullptr;

int RecordError(Display* display, XErrorEvent* event)
{
    if (display != g_trapped)
        return g_previous != nullptr ? g_previous(display, event) : 0;
    // Only the first error is kept, so ErrorText names the request that failed first.
    if (g_error.empty()) {
        char text[256] = {};
        XGetErrorText(display, event->error_code, text, sizeof text);
        g_error = std::string(text) + ", request " + std::to_string(event->request_code) + "."
                  + std::to_string(event->minor_code);
    }
    return 0;
}

} // namespace

XErrorTrap::XErrorTrap(Display* display, const char* context)
    : m_display(display), m_context(context)
{
    TrapLock().lock();
    // Answers to earlier requests belong to whoever made them.
    if (m_display != nullptr)
        XSync(m_display, False);
    g_trapped = m_display;
    g_error.clear();
    g_previous = XSetErrorHandler(RecordError);
}

XErrorTrap::~XErrorTrap()
{
    if (m_display != nullptr)
        XSync(m_display, False);
    if (!g_error.empty())
        wxLogWarning("%s: the X server refused a request: %s", m_context, wxString::FromUTF8(g_error));
    XSetErrorHandler(g_previous);
    g_trapped = nullptr;
    g_previous = nullptr;
    TrapLock().unlock();
}

bool XErrorTrap::Failed()
{
    if (m_display != nullptr)
        XSync(m_display, False);
    return !g_error.empty();
}

std::string XErrorTrap::ErrorText()
{
    Failed();
    return g_error;
}
