#include "PowerProfile.h"

#include "BusObjectThread.h"
#include "PrivateBus.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The power-profiles daemon under its older name, answering the property
// ActiveProfile on a thread of its own (the caller waits on the test's thread).
class FakeProfileDaemon {
public:
    FakeProfileDaemon(GDBusConnection* connection, std::string profile)
        : m_profile(std::move(profile)),
          m_object(connection, "/net/hadess/PowerProfiles",
                   "<node><interface name='net.hadess.PowerProfiles'>"
                   "<property name='ActiveProfile' type='s' access='read'/>"
                   "</interface></node>",
                   &kVtable, this)
    {
    }

private:
    static const GDBusInterfaceVTable kVtable;

    std::string m_profile;
    BusObjectThread m_object;
};

const GDBusInterfaceVTable FakeProfileDaemon::kVtable = {
    nullptr,
    [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**,
       gpointer self) -> GVariant* {
        return g_variant_new_string(static_cast<FakeProfileDaemon*>(self)->m_profile.c_str());
    },
    nullptr,
    {}};

} // namespace

// The firmware's profile first, then the daemon's; nothing when neither answers.
TEST(PowerProfile, FromTheFirmwareElseFromTheDaemonOnTheSystemBus)
{
    TempDir dir;
    ScopedEnv sys("BENCHMARK_SYSFS_ROOT", (dir.Path() / "sys").string());
    {
        ScopedEnv noBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + dir.File("no-bus"));
        EXPECT_EQ(PowerProfile::Active(), "");
    }
    PrivateBus bus(dir);
    ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
    ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS", bus.Address());
    GDBusConnection* connection = bus.Connect("net.hadess.PowerProfiles");
    ASSERT_NE(connection, nullptr);
    {
        FakeProfileDaemon daemon(connection, "power-saver");
        EXPECT_EQ(PowerProfile::Active(), "power-saver");
        std::filesystem::create_directories(dir.Path() / "sys/firmware/acpi");
        std::ofstream(dir.Path() / "sys/firmware/acpi/platform_profile") << "performance\n";
        EXPECT_EQ(PowerProfile::Active(), "performance");
    }
    g_object_unref(connection);
}
