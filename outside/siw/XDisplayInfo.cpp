/*
 * Answers screen-size and DPMS questions from the X display, each through a Connection that closes
 * when the query returns. When X11 support is compiled out, or there is no usable display, every
 * query returns nothing.
 */
#include "XDisplayInfo.h"

#include "SystemRoots.h"

#include <cstdlib>

#if SIW_WITH_X11
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#endif

namespace {

#if SIW_WITH_X11
// An X connection for one query. A moved system root means a fixture tree is
// being described; the live display does not belong to it.
class Connection {
public:
    Connection()
    {
        const char* name = std::getenv("DISPLAY");
        // An unset or empty DISPLAY, or a redirected system root, leaves the connection null, and
        // every query reads that as no display. XOpenDisplay(nullptr) then reads DISPLAY by
        // itself.
        if (name != nullptr && *name != '\0' && !SystemRoots::IsRedirected())
            m_display = XOpenDisplay(nullptr);
    }
    ~Connection()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* Get() const { return m_display; }

private:
    Display* m_display = nullptr;
};
#endif

} // namespace

std::optional<std::string> XDisplayInfo::ScreenResolution()
{
#if SIW_WITH_X11
    Connection connection;
    if (connection.Get() == nullptr)
        return std::nullopt;
    const int screen = DefaultScreen(connection.Get());
    const int width = DisplayWidth(connection.Get(), screen);
    const int height = DisplayHeight(connection.Get(), screen);
    // A non-positive size is reported as unknown rather than as something like "0 x 0".
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return std::to_string(width) + " x " + std::to_string(height);
#else
    return std::nullopt;
#endif
}

std::optional<unsigned> XDisplayInfo::DisplayOffSeconds()
{
#if SIW_WITH_X11
    Connection connection;
    Display* display = connection.Get();
    int eventBase = 0;
    int errorBase = 0;
    // The server must have the DPMS extension and be DPMS-capable before its state is asked for.
    if (display == nullptr || !DPMSQueryExtension(display, &eventBase, &errorBase) || !DPMSCapable(display))
        return std::nullopt;
    CARD16 level = 0;
    BOOL enabled = False;
    CARD16 standby = 0;
    CARD16 suspend = 0;
    CARD16 off = 0;
    // Only the off timeout is returned, and only while DPMS is enabled. Standby and suspend are
    // read only because DPMSGetTimeouts fills all three.
    if (!DPMSInfo(display, &level, &enabled) || !enabled || !DPMSGetTimeouts(display, &standby, &suspend, &off))
        return std::nullopt;
    return off;
#else
    return std::nullopt;
#endif
}
