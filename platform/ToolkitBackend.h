#pragma once

// Chooses the display the toolkit puts the program's windows on; called at
// the top of main, before the toolkit starts. Where an X display exists (an
// X11 session, or XWayland beside a Wayland compositor) the windows go on it:
// there the run-status window keeps its place above the workloads, a second
// copy can bring the first to the front and a window can raise itself, none
// of which a Wayland client may do. A GDK_BACKEND the user set is kept. On a
// Wayland session without XWayland the windows are Wayland's, and the
// compositor places and stacks them.
class ToolkitBackend {
public:
    static void PreferX11();
};
