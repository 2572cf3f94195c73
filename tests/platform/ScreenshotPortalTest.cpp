#include "ScreenshotPortal.h"

#include "FakeScreenshotPortal.h"
#include "PrivateBus.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

// A private session bus with the given temporary folder.
struct PortalDesktop {
    TempDir dir;
    PrivateBus bus{dir};
    ScopedEnv sessionBus{"DBUS_SESSION_BUS_ADDRESS", bus.Address()};
    ScopedEnv tmp{"TMPDIR", dir.File("tmp")};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.File("run")};
    PortalDesktop()
    {
        std::filesystem::create_directories(dir.Path() / "tmp");
        std::filesystem::create_directories(dir.Path() / "run");
    }
};

} // namespace

// The picture the portal names is the capture; the file is removed only where
// it lies in a folder of the portal's own below a temporary folder.
TEST(ScreenshotPortal, LoadsThePictureTheDesktopPortalAnswersWith)
{
    struct Case {
        const char* file;
        bool removed;
    };
    const Case cases[] = {
        {"tmp/xdg-desktop-portal-shots/screen.png", true},
        {"run/portal/screen.png", true},
        {"tmp/screen.png", false},
        {"Pictures/screen.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PortalDesktop desktop;
        ASSERT_FALSE(desktop.bus.Address().empty()) << "dbus-daemon did not start";
        const std::filesystem::path file = desktop.dir.Path() / c.file;
        GDBusConnection* connection = desktop.bus.Connect("org.freedesktop.portal.Desktop");
        ASSERT_NE(connection, nullptr);
        {
            FakeScreenshotPortal portal(connection, 0u, FakeScreenshotPortal::SavePicture(file, 40, 30));
            ScreenshotPortal client;
            const wxImage image = client.Capture();
            ASSERT_TRUE(image.IsOk()) << client.Problem();
            EXPECT_EQ(image.GetWidth(), 40);
            EXPECT_EQ(image.GetHeight(), 30);
            EXPECT_EQ(image.GetRed(5, 5), 200);
            EXPECT_EQ(std::filesystem::exists(file), !c.removed);
        }
        g_object_unref(connection);
    }
}

// A cancelled or refused request, a portal that never answers and a bus
// without a portal all end in a failure that says so, without waiting on.
TEST(ScreenshotPortal, FailsClearlyWhenThePortalGivesNoPicture)
{
    struct Case {
        const char* name;
        bool portalOnBus;
        std::optional<unsigned> response;
        const char* problem;
    };
    const Case cases[] = {
        {"cancelled", true, 1u, "cancelled"},
        {"refused", true, 2u, "refused the request (response 2)"},
        {"silent", true, std::nullopt, "did not answer"},
        {"no portal", false, std::nullopt, "did not take the request"},
        {"missing picture", true, 0u, "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortalDesktop desktop;
        ASSERT_FALSE(desktop.bus.Address().empty()) << "dbus-daemon did not start";
        GDBusConnection* connection = desktop.bus.Connect(c.portalOnBus ? "org.freedesktop.portal.Desktop" : nullptr);
        ASSERT_NE(connection, nullptr);
        {
            std::optional<FakeScreenshotPortal> portal;
            if (c.portalOnBus)
                portal.emplace(connection, c.response, "file://" + desktop.dir.File("tmp/portal/none.png"));
            // The silent portal is given up on after this short wait; a bus
            // without a portal must not wait for it at all.
            ScreenshotPortal client(c.portalOnBus ? 300 : 600000);
            EXPECT_FALSE(client.Capture().IsOk());
            EXPECT_NE(client.Problem().utf8_string().find(c.problem), std::string::npos) << client.Problem();
        }
        g_object_unref(connection);
    }
}

// Without a session bus (none named, or the one named is gone) the failure is
// immediate too.
TEST(ScreenshotPortal, FailsWithoutASessionBus)
{
    TempDir dir;
    const std::optional<std::string> addresses[] = {std::nullopt, "unix:path=" + dir.File("no-bus")};
    for (const std::optional<std::string>& address : addresses) {
        SCOPED_TRACE(address.value_or("none"));
        ScopedEnv sessionBus("DBUS_SESSION_BUS_ADDRESS", address);
        ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().string());
        ScreenshotPortal client;
        EXPECT_FALSE(client.Capture().IsOk());
        EXPECT_NE(client.Problem().utf8_string().find("no session bus"), std::string::npos) << client.Problem();
    }
}
