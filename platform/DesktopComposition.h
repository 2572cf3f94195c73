#pragma once

// Whether the desktop is composited. A Wayland session always is; on X a
// compositing manager owns the selection _NET_WM_CM_S<screen>. The query
// fails (the state is unknown) when neither a Wayland session nor an X
// display is there.
class DesktopComposition {
public:
    static bool Query(bool& enabled);
};
