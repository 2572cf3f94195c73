// The attended start on Wayland with XWayland: the launcher comes up on
// XWayland, where a second runner can bring it forward and then ends, and the
// compositor shows it (its screen is saved for a person to look at).

#include "CommandRun.h"
#include "RunnerSession.h"
#include "TinyInstallation.h"
#include "WestonSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char* const kLauncherTitle = "Velmora Tarvik 2014 1.5.1.47";

// Whether a shown X window has exactly the title, asked until it appears or the time is up.
bool XWindowAppears(const std::string& display, const std::string& title, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        const CommandOutcome found = RunCommand("DISPLAY=" + ShellQuote(display) + " xdotool search --onlyvisible --name "
                                                + ShellQuote("^" + std::string(title) + "$"));
        if (found.exitCode == 0 && !found.out.empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

TEST(WaylandJourney, TheLauncherComesUpOnXWaylandAndASecondRunnerHandsOverToIt)
{
    WestonSession weston({1280, 800, 1, true});
    ASSERT_TRUE(weston.Ready()) << weston.Problem();
    TinyInstallation installation("      <scenario group=\"T1\" section=\"scripts\">%BENCHMARK_DIR%/Config/Scenarios/T1.xml</scenario>\n",
                                  "", TinyInstallation::Dressing::PicturesAndGuides);
    ASSERT_TRUE(installation.Built()) << installation.BuildLog();
    RunnerSession session(installation);
    session.SetSetting("WAYLAND_DISPLAY", weston.WaylandDisplay());
    session.SetSetting("DISPLAY", weston.XDisplay());
    session.SetSetting("XDG_SESSION_TYPE", "wayland");
    // A person at the screen: message boxes would be shown.
    session.SetSetting("BENCHMARK_UNATTENDED", "0");

    const std::unique_ptr<ChildProcess> first = session.Start("", session.Home() / "first.log");
    ASSERT_TRUE(XWindowAppears(weston.XDisplay(), kLauncherTitle, 60)) << first->Output();

    const CommandOutcome second = session.Run("");
    EXPECT_NE(second.exitCode, 0) << "the second runner ended instead of starting another launcher";
    EXPECT_EQ(second.err.find("could not be brought forward"), std::string::npos)
        << "on XWayland the first runner's window is found: " << second.err;
    EXPECT_TRUE(first->IsRunning()) << first->Output();

    const fs::path picture = session.Home() / "launcher.png";
    EXPECT_TRUE(weston.Screenshot(picture.string()));
    EXPECT_GT(fs::exists(picture) ? fs::file_size(picture) : 0u, 0u);
    if (const char* keep = std::getenv("TARVIK_SCREENSHOT_DIR"))
        fs::copy_file(picture, fs::path(keep) / "xwayland-journey-launcher.png", fs::copy_options::overwrite_existing);
}

} // namespace
