#pragma once

#include <optional>
#include <string>

// Facts from the X display named by DISPLAY, when there is one and the
// library was built with Xlib: the screen size in pixels and the display
// power-management "off" timeout. Each query opens and closes its own
// connection, so it is safe on any thread.
class XDisplayInfo {
public:
    // "1920 x 1080"
    static std::optional<std::string> ScreenResolution();
    // Seconds until the display is switched off; nothing when DPMS is
    // unavailable or disabled.
    static std::optional<unsigned> DisplayOffSeconds();
};
