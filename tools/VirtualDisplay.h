#pragma once

#include <wx/string.h>

#include <vector>

// Drawing the report needs an X display. Where there is none (over SSH, in a
// script) the tool runs the same verb again under xvfb-run, which starts a
// virtual display that only this user may use (an access cookie of its own,
// no network listener) and stops it when the verb ends.
class VirtualDisplay {
public:
    // Whether this process already runs on the virtual display it asked for.
    static bool IsOwn();
    // Replaces this process by the tool with the arguments (after the
    // program's name) under xvfb-run; returns only when that could not
    // start, with the reason.
    static wxString RunAgainOnOne(const std::vector<wxString>& arguments);
};
