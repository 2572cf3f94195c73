#pragma once

// What kind of desktop session the program runs in, as its environment says.
class DesktopSession {
public:
    // A Wayland session: the session says so (XDG_SESSION_TYPE) or a Wayland
    // compositor is named (WAYLAND_DISPLAY not empty). X programs may still
    // run there through XWayland, but X then sees only XWayland's windows.
    static bool IsWayland();
};
