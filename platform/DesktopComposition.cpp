/*
 * Tells whether the desktop is composited. A Wayland session counts as composited at once.
 * Otherwise X is asked whether any client owns the default screen's compositing selection. Without
 * an X display the query fails and enabled stays false.
 */
#include "DesktopComposition.h"

#include "DesktopSession.h"
#include "XDisplayConnection.h"

#include <wx/string.h>
#include <wx/utils.h>

#include <string>

bool DesktopComposition::Query(bool& enabled)
{
    enabled = false;
    if (DesktopSession::IsWayland()) {
        enabled = true;
        return true;
    }
    Display* display = GetXDisplay();
    if (display == nullptr)
        return false;
    XDisplayLock lock;
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    const Atom atom = XInternAtom(display, selection.c_str(), False);
    enabled = atom != None && XGetSelectionOwner(display, atom) != None;
    return true;
}
