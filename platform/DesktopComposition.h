#pragma once

// Whether the desktop is composited. X offers no general answer (a compositor
// is just another client), so the query never succeeds here and callers
// report the state as unknown.
class DesktopComposition {
public:
    static bool Query(bool& enabled);
};
