#pragma once

#include "DisplayOutput.h"

#include <vector>

// The desktop's outputs in physical pixels with their scales. On a Wayland
// session (WAYLAND_DISPLAY answers) the compositor says, whatever display the
// toolkit's windows sit on: XWayland's screen is the logical size. Otherwise
// the toolkit's display list (wxDisplay, on the GUI thread of a GUI program),
// else the X screen that DISPLAY names as one output.
class ScreenMetrics {
public:
    static std::vector<DisplayOutput> Outputs();

private:
    static std::vector<DisplayOutput> ToolkitOutputs();
    static std::vector<DisplayOutput> XScreenOutputs();
};

// Width and height in physical pixels of the whole screen (all outputs, see
// PhysicalScreenSize); both 0 when no display answers.
void GetPrimaryScreenSize(int& width, int& height);
