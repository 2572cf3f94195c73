#pragma once

#include <wx/string.h>

// Brings another program's top-level window with exactly this title to the
// front on the X display: asks the window manager through _NET_ACTIVE_WINDOW
// and raises the window itself for displays without one. Windows of the
// calling process are skipped (a second copy's own, not yet shown window
// carries the same title). False when there is no display or no such window.
bool ActivateWindowWithTitle(const wxString& title);
