#include "PowerProfile.h"

#include "PrivateBus.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace {

// The power-profiles daemon under its older name, answering the property
// ActiveProfile on a thread of its own (the caller waits on the test's thread).
class FakeProfileDaemon {
public:
    FakeProfileDaemon(GDBusConnection* connection, std::string profile)
        : m_connection(connection), m_profile(std::move(profile)), m_thread([this] { Run(); })
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return m_registered; });
    }
    ~FakeProfileDaemon()
    {
        g_main_context_invoke(m_context, [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        }, m_loop);
        m_thread.join();
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }

private:
    void Run()
    {
        g_main_context_push_thread_default(m_context);
        static const char kInterface[] = "<node><interface name='net.hadess.PowerProfiles'>"
                                         "<property name='ActiveProfile' type='s' access='read'/>"
                                         "</interface></node>";
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kInterface, nullptr);
        static const GDBusInterfaceVTable vtable = {
            nullptr,
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**,
               gpointer self) -> GVariant* {
                return g_variant_new_string(static_cast<FakeProfileDaemon*>(self)->m_profile.c_str());
            },
            nullptr,
            {}};
        const guint id = g_dbus_connection_register_object(m_connection, "/net/hadess/PowerProfiles",
                                                           info->interfaces[0], &vtable, this, nullptr, nullptr);
        {
            std::lock_guard lock(m_mutex);
            m_registered = true;
        }
        m_ready.notify_all();
        g_main_loop_run(m_loop);
        g_dbus_connection_unregister_object(m_connection, id);
        g_dbus_node_info_unref(info);
        g_main_context_pop_thread_default(m_context);
    }

    GDBusConnection* m_connection;
    std::string m_profile;
    GMainContext* m_context = g_main_context_new();
    GMainLoop* m_loop = g_main_loop_new(m_context, FALSE);
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_registered = false;
    std::thread m_thread;
};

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
