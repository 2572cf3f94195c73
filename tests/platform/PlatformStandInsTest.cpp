// Small stand-ins: proxy settings, television tuners, desktop composition.

#include "DesktopComposition.h"
#include "DesktopSession.h"
#include "DvbTuners.h"
#include "ProxySettings.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

TEST(ProxySettings, ServerFromTheEnvironmentWithoutCredentials)
{
    struct Case {
        std::optional<std::string> https, http;
        bool proxy;
        wxString address;
    } cases[] = {
        {std::nullopt, std::nullopt, false, ""},
        {std::nullopt, "http://proxy:3128", true, "http://proxy:3128"},
        {"http://secure:8080", "http://proxy:3128", true, "http://secure:8080"},
        {std::nullopt, "http://user:secret@proxy:3128/", true, "http://proxy:3128/"},
        {std::nullopt, "proxy:3128/a@b", true, "proxy:3128/a@b"},
    };
    for (const Case& c : cases) {
        ScopedEnv https("https_proxy", c.https), httpsUpper("HTTPS_PROXY", std::nullopt);
        ScopedEnv http("http_proxy", c.http), httpUpper("HTTP_PROXY", std::nullopt), autoProxy("auto_proxy", std::nullopt);
        ProxySettings settings;
        ASSERT_TRUE(ProxySettings::Query(settings));
        EXPECT_EQ(settings.proxyServer, c.proxy);
        EXPECT_EQ(settings.proxyServerAddress, c.address);
        EXPECT_FALSE(settings.autoDetect);
        EXPECT_FALSE(settings.autoConfig);
    }
}

TEST(DvbTuners, OneNamePerAdapterFolder)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "dev/dvb/adapter0");
    std::filesystem::create_directories(dir.Path() / "dev/dvb/adapter1");
    std::filesystem::create_directories(dir.Path() / "sys/class/dvb/dvb0.frontend0/device");
    std::ofstream(dir.Path() / "sys/class/dvb/dvb0.frontend0/device/product") << "Tuner Stick\n";
    ScopedEnv dev("BENCHMARK_DEV_ROOT", (dir.Path() / "dev").string());
    ScopedEnv sys("BENCHMARK_SYSFS_ROOT", (dir.Path() / "sys").string());
    EXPECT_EQ(DvbTuners::Names(), (std::vector<wxString> {"Tuner Stick", ""}));
    std::filesystem::remove_all(dir.Path() / "dev/dvb");
    EXPECT_TRUE(DvbTuners::Names().empty());
}

TEST(DesktopSession, WaylandWhenTheSessionSaysSoOrACompositorIsNamed)
{
    const struct {
        std::optional<std::string> sessionType, waylandDisplay;
        bool wayland;
    } cases[] = {
        {"wayland", std::nullopt, true}, {"x11", "wayland-0", true}, {"tty", "wayland-1", true},
        {std::nullopt, "wayland-0", true}, {"x11", std::nullopt, false}, {"", "", false},
        {std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        ScopedEnv type("XDG_SESSION_TYPE", c.sessionType);
        ScopedEnv display("WAYLAND_DISPLAY", c.waylandDisplay);
        EXPECT_EQ(DesktopSession::IsWayland(), c.wayland)
            << c.sessionType.value_or("(unset)") << " / " << c.waylandDisplay.value_or("(unset)");
    }
}

TEST(DesktopComposition, AWaylandSessionIsComposedAndOnXTheCompositorsSelectionDecides)
{
    bool enabled = false;
    {
        ScopedEnv session("XDG_SESSION_TYPE", "wayland");
        ASSERT_TRUE(DesktopComposition::Query(enabled));
        EXPECT_TRUE(enabled);
    }
    ScopedEnv session("XDG_SESSION_TYPE", "x11");
    ScopedEnv noCompositor("WAYLAND_DISPLAY", std::nullopt);
    {
        ScopedEnv noDisplay("DISPLAY", std::nullopt);
        EXPECT_FALSE(DesktopComposition::Query(enabled)) << "no display: not known";
    }
    Display* compositor = XOpenDisplay(nullptr);
    ASSERT_NE(compositor, nullptr) << "needs an X display (run under xvfb-run)";
    ASSERT_TRUE(DesktopComposition::Query(enabled));
    EXPECT_FALSE(enabled);
    // A compositing manager announces itself by owning the screen's selection.
    const Window window = XCreateSimpleWindow(compositor, DefaultRootWindow(compositor), 0, 0, 1, 1, 0, 0, 0);
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(compositor));
    XSetSelectionOwner(compositor, XInternAtom(compositor, selection.c_str(), False), window, CurrentTime);
    XSync(compositor, False);
    ASSERT_TRUE(DesktopComposition::Query(enabled));
    EXPECT_TRUE(enabled);
    XCloseDisplay(compositor);
}
