#include "DisplayOutput.h"
#include "WaylandSession.h"

#include <gtest/gtest.h>

// Xlib last: its macros (None, Bool) clash with the test framework's names.
#include "XErrorTrap.h"

namespace {

TEST(DisplayOutputRules, TheScreenIsTheOutputsLayoutInPhysicalPixels)
{
    const struct {
        const char* name;
        std::vector<DisplayOutput> outputs;
        int width;
        int height;
    } cases[] = {
        {"no output", {}, 0, 0},
        {"one output at scale 2 keeps its mode", {{"A", 0, 0, 5120, 3200, 2, 60000}}, 5120, 3200},
        {"two side by side at scale 1", {{"A", 0, 0, 1920, 1080, 1, 0}, {"B", 1920, 0, 1280, 1024, 1, 0}}, 3200, 1080},
        // B is 1280 x 800 logical at scale 2, placed right of A's 2560 logical pixels.
        {"scale 2 beside scale 1", {{"A", 0, 0, 2560, 1440, 1, 0}, {"B", 2560, 0, 2560, 1600, 2, 0}}, 7680, 2880},
    };
    for (const auto& c : cases) {
        int width = -1;
        int height = -1;
        PhysicalScreenSize(c.outputs, width, height);
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
    EXPECT_EQ(LargestScale({}), 1);
    EXPECT_EQ((DisplayOutput{"HEADLESS-1", 0, 0, 5120, 3200, 2, 59940}.Describe()),
              "HEADLESS-1: 5120 x 3200, scale 2, 59.9 Hz");
    EXPECT_EQ((DisplayOutput{"", 0, 0, 800, 600, 1, 0}.Describe()), "output: 800 x 600, scale 1");
}

TEST(DisplayOutputRules, TheCompositorIsNamedByTheGlobalsOnlyItOffers)
{
    const struct {
        std::vector<std::string> globals;
        const char* name;
    } cases[] = {
        {{"wl_compositor", "xdg_wm_base", "weston_desktop_shell"}, "Weston"},
        {{"wl_compositor", "gtk_shell1", "xdg_wm_base"}, "GNOME Shell (Mutter)"},
        {{"org_kde_kwin_blur_manager", "org_kde_plasma_shell"}, "KDE Plasma (KWin)"},
        {{"zwlr_layer_shell_v1", "wl_seat"}, "wlroots-based"},
        {{"wl_compositor", "xdg_wm_base"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WaylandSession::CompositorFromGlobals(c.globals), c.name) << c.name;
}

// A request the X server refuses (as XWayland refuses reading its rootless
// root window) becomes a failure to look at; without the trap Xlib's default
// handler ends the program.
TEST(XErrorTrapTest, ARefusedRequestIsAFailureAndTheProgramGoesOn)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
    {
        XErrorTrap trap(display, "XErrorTrapTest");
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, static_cast<Window>(0x7fffff0), &attributes);
        EXPECT_TRUE(trap.Failed());
        EXPECT_NE(trap.ErrorText().find("BadWindow"), std::string::npos) << trap.ErrorText();
    }
    {
        XErrorTrap trap(display, "XErrorTrapTest");
        XWindowAttributes attributes{};
        EXPECT_NE(XGetWindowAttributes(display, DefaultRootWindow(display), &attributes), 0);
        EXPECT_FALSE(trap.Failed()) << "a new trap starts clean";
    }
    XCloseDisplay(display);
}

} // namespace
