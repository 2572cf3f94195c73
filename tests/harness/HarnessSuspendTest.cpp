/*
 * Starts a private D-Bus daemon, points the system bus at it and claims the logind name there,
 * then checks that a logind sleep announcement reaches the harness's power-broadcast hook, as
 * shown by the captured log.
 */
#include "Harness.h"

#include "LogCapture.h"
#include "PrivateBus.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <chrono>
#include <thread>

TEST(HarnessSuspend, LogindsSuspendAnnouncementReachesThePowerBroadcastHook)
{
    TempDir dir;
    PrivateBus bus(dir);
    ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
    ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS", bus.Address());
    // Pointing the sysfs root at the empty temp folder leaves the harness with no battery to read.
    ScopedEnv noBattery("BENCHMARK_SYSFS_ROOT", dir.Path().string());
    GDBusConnection* logind = bus.Connect("org.freedesktop.login1");
    ASSERT_NE(logind, nullptr);
    LogCapture log;
    Harness harness;
    // The watch subscribes on its own thread; give it a moment before announcing.
    bool heard = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto nextAnnouncement = std::chrono::steady_clock::now();
    // Announcements repeat every 500 ms for up to five seconds, so one sent before the watch has
    // subscribed is not the only chance.
    while (!heard && std::chrono::steady_clock::now() < end) {
        if (std::chrono::steady_clock::now() >= nextAnnouncement) {
            PrivateBus::AnnounceSleep(logind, true);
            nextAnnouncement += std::chrono::milliseconds(500);
        }
        // Pending events are processed each pass because the hook is reached through the main
        // thread's event queue.
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        heard = log.Contains("Harness::OnPowerBroadcast: system is suspending operation");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(heard) << log.All();
    g_object_unref(logind);
}
