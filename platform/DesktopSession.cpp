/*
 * Decides from the environment alone: a session type of exactly "wayland", or a WAYLAND_DISPLAY
 * that is set and not empty.
 */
#include "DesktopSession.h"

#include <cstdlib>
#include <cstring>

bool DesktopSession::IsWayland()
{
    const char* sessionType = std::getenv("XDG_SESSION_TYPE");
    if (sessionType != nullptr && std::strcmp(sessionType, "wayland") == 0)
        return true;
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    return waylandDisplay != nullptr && *waylandDisplay != '\0';
}
