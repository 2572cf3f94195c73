#pragma once

#include <wx/string.h>

// Brings the top-level window with exactly this title to the front, as the
// window manager allows (the _NET_ACTIVE_WINDOW request of the X desktop
// standards; a raise for window managers without it). False when there is no
// display or no such window.
bool ActivateWindowWithTitle(const wxString& title);
