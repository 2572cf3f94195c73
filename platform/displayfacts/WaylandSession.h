#pragma once

#include "DisplayOutput.h"

#include <optional>
#include <string>
#include <vector>

// What the Wayland compositor named by WAYLAND_DISPLAY tells a client that
// asks: the globals it offers (interface names) and its outputs with their
// current modes in physical pixels, scales and refresh rates. The toolkit
// may sit on XWayland, whose screen is the logical size; the compositor
// knows the real one. Each query opens and closes its own connection, so it
// is safe on any thread.
class WaylandSession {
public:
    // Nothing when WAYLAND_DISPLAY is not set or no compositor answers.
    static std::optional<WaylandSession> Query();

    // The compositor's name from the globals only it offers ("Weston",
    // "GNOME Shell (Mutter)", ...); empty when they name none.
    static std::string CompositorFromGlobals(const std::vector<std::string>& globals);

    std::vector<std::string> globals;
    std::vector<DisplayOutput> outputs;
};
