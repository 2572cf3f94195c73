// Screen facts on each kind of desktop session: the size the settings check
// compares is the compositor's physical one, whatever display the X calls
// would reach, and the system description says which session it was, which
// compositor and what each output shows.

#include "LinuxSystemFacts.h"
#include "ScopedEnv.h"
#include "ScreenMetrics.h"
#include "WaylandSession.h"
#include "WestonSession.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace {

// Gathers the collected facts into a map keyed by element name. When two facts share a name, the
// later one wins. Looking up a name that was never collected yields an empty wxString.
std::map<wxString, wxString> Facts()
{
    std::map<wxString, wxString> facts;
    for (const LinuxSystemFacts::Fact& fact : LinuxSystemFacts::Collect())
        facts[fact.element] = fact.value;
    return facts;
}

TEST(WaylandDisplayFacts, TheCompositorsOutputIsReadInPhysicalPixelsWithItsScale)
{
    // A 2560 x 1600 logical output at scale 2 without XWayland, so the compositor's mode is 5120 x
    // 3200 physical pixels.
    WestonSession weston({2560, 1600, 2, false});
    ASSERT_TRUE(weston.Ready()) << weston.Problem();
    // Points the Wayland clients of this process at this compositor's socket by its full path.
    const ScopedEnv wayland("WAYLAND_DISPLAY", weston.WaylandDisplay());

    const std::optional<WaylandSession> session = WaylandSession::Query();
    ASSERT_TRUE(session.has_value());
    ASSERT_EQ(session->outputs.size(), 1u);
    const DisplayOutput& output = session->outputs.front();
    EXPECT_EQ(output.width, 5120);
    EXPECT_EQ(output.height, 3200);
    EXPECT_EQ(output.scale, 2);
    // 60000 milli-hertz is 60 Hz, the refresh rate the description test expects to see printed.
    EXPECT_EQ(output.refreshMilliHz, 60000);
    EXPECT_EQ(WaylandSession::CompositorFromGlobals(session->globals), "Weston");

    // The suites' virtual X server (1280 x 1024) stays beside it, as XWayland
    // would: its logical screen is not the size that counts.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    int width = 0;
    int height = 0;
    // DISPLAY still reaches the 1280 x 1024 virtual X server, yet the size must be the
    // compositor's 5120 x 3200.
    GetPrimaryScreenSize(width, height);
    EXPECT_EQ(width, 5120);
    EXPECT_EQ(height, 3200);
}

TEST(WaylandDisplayFacts, WithoutACompositorNothingIsReportedAsOne)
{
    // Both a socket path that does not exist and an unset WAYLAND_DISPLAY must yield no session at
    // all.
    const ScopedEnv wayland("WAYLAND_DISPLAY", "/nonexistent/wayland-socket");
    EXPECT_FALSE(WaylandSession::Query().has_value());
    const ScopedEnv none("WAYLAND_DISPLAY", std::nullopt);
    EXPECT_FALSE(WaylandSession::Query().has_value());
}

TEST(WaylandDisplayFacts, TheSystemDescriptionNamesTheSessionKindTheCompositorAndEachOutput)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    // Copied before the loop, because each case's ScopedEnv may unset or replace DISPLAY.
    const std::string virtualX = std::getenv("DISPLAY");
    const struct {
        const char* kind;
        bool weston;
        bool xwayland;
        const char* session;
        const char* compositor;
        const char* displays;
    } cases[] = {
        {"X11 (the suites' virtual X server, no compositing manager)", false, false, "x11", "Not running",
         "X screen: 1280 x 1024, scale 1"},
        {"Wayland alone", true, false, "wayland", "Weston", ": 5120 x 3200, scale 2, 60 Hz"},
        {"Wayland with XWayland", true, true, "wayland with XWayland", "Weston", ": 5120 x 3200, scale 2, 60 Hz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Stays empty in the X11 case, which then keeps the virtual X server's DISPLAY and has no
        // WAYLAND_DISPLAY.
        std::unique_ptr<WestonSession> weston;
        if (c.weston) {
            weston = std::make_unique<WestonSession>(WestonSession::Options{2560, 1600, 2, c.xwayland});
            ASSERT_TRUE(weston->Ready()) << weston->Problem();
        }
        // The XDG variables are cleared, so the session kind and compositor cannot be read from
        // them and must come from the displays that are reachable.
        const ScopedEnv type("XDG_SESSION_TYPE", std::nullopt);
        const ScopedEnv desktop("XDG_CURRENT_DESKTOP", std::nullopt);
        const ScopedEnv wayland("WAYLAND_DISPLAY",
                                weston ? std::optional<std::string>(weston->WaylandDisplay()) : std::nullopt);
        // The virtual X server without weston, XWayland's display with it, and unset for Wayland
        // alone.
        const ScopedEnv x("DISPLAY", !weston ? std::optional<std::string>(virtualX)
                                             : (c.xwayland ? std::optional<std::string>(weston->XDisplay())
                                                           : std::nullopt));
        std::map<wxString, wxString> facts = Facts();
        EXPECT_EQ(facts["SessionType"], c.session);
        EXPECT_EQ(facts["Compositor"], c.compositor);
        // Only a substring is matched, because the Displays text holds more than the part fixed
        // here.
        EXPECT_NE(facts["Displays"].Find(c.displays), wxNOT_FOUND) << facts["Displays"];
    }
}

} // namespace
