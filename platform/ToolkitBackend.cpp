#include "ToolkitBackend.h"

#include <cstdlib>

void ToolkitBackend::PreferX11()
{
    const char* display = std::getenv("DISPLAY");
    const char* chosen = std::getenv("GDK_BACKEND");
    if (display == nullptr || *display == '\0' || (chosen != nullptr && *chosen != '\0'))
        return;
    // Programs the runner starts (workload scripts, the result browser)
    // inherit the choice; the browser makes the same one.
    setenv("GDK_BACKEND", "x11", 0);
}
