#pragma once

#include <wx/string.h>

// Brings another program's top-level window to the front on the X display:
// asks the window manager through _NET_ACTIVE_WINDOW and raises the window
// itself for displays without one.
class WindowActivation {
public:
    // The first top-level window whose title is exactly the text; false when
    // there is no display or no such window.
    static bool BringToFront(const wxString& title);
};
