#include "SuspendWatch.h"

#include "PrivateBus.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <wx/app.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <thread>
#include <fcntl.h>
#include <unistd.h>
#include <functional>

namespace {

// Runs the main thread's pending events until the condition holds or time is up.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

} // namespace

TEST(SuspendWatch, OnlyLogindsAnnouncementOfASuspendReachesTheMainThread)
{
    TempDir dir;
    PrivateBus bus(dir);
    ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
    ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS", bus.Address());
    GDBusConnection* logind = bus.Connect("org.freedesktop.login1");
    GDBusConnection* impostor = bus.Connect();
    ASSERT_NE(logind, nullptr);
    ASSERT_NE(impostor, nullptr);

    wxEvtHandler target;
    int suspends = 0;
    std::thread::id caller;
    SuspendWatch watch(target, [&] {
        ++suspends;
        caller = std::this_thread::get_id();
    });
    ASSERT_TRUE(watch.IsWatching());

    PrivateBus::AnnounceSleep(impostor, true);   // not logind: ignored
    PrivateBus::AnnounceSleep(logind, false);    // resuming, not suspending: ignored
    EXPECT_FALSE(PumpUntil([&] { return suspends > 0; }, std::chrono::milliseconds(300)));
    PrivateBus::AnnounceSleep(logind, true);
    EXPECT_TRUE(PumpUntil([&] { return suspends > 0; }, std::chrono::seconds(5)));
    EXPECT_EQ(suspends, 1);
    EXPECT_EQ(caller, std::this_thread::get_id());
    g_object_unref(logind);
    g_object_unref(impostor);
}

TEST(SuspendWatch, WithoutASystemBusItStaysIdle)
{
    ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    wxEvtHandler target;
    SuspendWatch watch(target, [] {});
    EXPECT_FALSE(watch.IsWatching());
}
