/*
 * Tests SuspendWatch against a private D-Bus daemon that stands in for the system bus. Each test
 * points DBUS_SYSTEM_BUS_ADDRESS at that daemon, claims logind's bus name on one connection and
 * sends sleep announcements from it. FakeLogind answers Inhibit on a thread of its own and hands
 * out pipe write ends as locks. A test can then poll the kept read end to learn whether the watch
 * still holds a lock. The watch's callback reaches the test through wx pending events, so every
 * wait goes through PumpUntil on the main thread.
 */
#include "SuspendWatch.h"

#include "BusObjectThread.h"
#include "PrivateBus.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <poll.h>
#include <wx/app.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <thread>
#include <fcntl.h>
#include <unistd.h>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Runs the main thread's pending events until the condition holds or time is up.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    // The deadline uses the steady clock, so changes to the wall clock cannot stretch or cut the
    // wait short.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last check after the deadline means a condition that turned true during the final sleep
    // still counts as success.
    return condition();
}

// logind's Inhibit on the bus, answered on a thread of its own (the watch
// calls it while the test's main thread waits): each lock handed out is the
// write end of a pipe whose read end the fake keeps, so that the test sees
// when the holder lets go.
class FakeLogind {
public:
    explicit FakeLogind(GDBusConnection* connection)
        : m_object(connection, "/org/freedesktop/login1",
                   "<node><interface name='org.freedesktop.login1.Manager'><method name='Inhibit'>"
                   "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
                   "<arg type='s' direction='in'/><arg type='h' direction='out'/></method></interface></node>",
                   &kVtable, this)
    {
    }
    ~FakeLogind()
    {
        // The bus thread is stopped first, so no Inhibit call can add a read end while the loop
        // below closes them.
        m_object.Stop();
        for (int fd : m_readEnds)
            ::close(fd);
    }

    int Locks()
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_readEnds.size());
    }
    std::string LastRequest()
    {
        std::lock_guard lock(m_mutex);
        return m_lastRequest;
    }
    // Whether whoever holds lock n (from 0) still holds it.
    bool Held(int n)
    {
        int fd = -1;
        {
            std::lock_guard lock(m_mutex);
            // at() throws for a lock number that has not been handed out yet, instead of reading
            // past the vector.
            fd = m_readEnds.at(static_cast<size_t>(n));
        }
        pollfd entry{fd, POLLIN, 0};
        // With a zero timeout, poll returns 0 only while nothing is reported on the read end. Once
        // every copy of the write end is closed, the read end reports hangup and poll returns 1,
        // meaning the lock was let go. A poll error (-1) also counts as not held.
        return ::poll(&entry, 1, 0) == 0;
    }

private:
    static const GDBusInterfaceVTable kVtable;

    void Inhibit(GVariant* parameters, GDBusMethodInvocation* invocation)
    {
        const gchar* what = nullptr;
        const gchar* who = nullptr;
        const gchar* why = nullptr;
        const gchar* mode = nullptr;
        // The &s format borrows the strings from parameters without copying them, so they stay
        // valid only while parameters lives, which covers this call.
        g_variant_get(parameters, "(&s&s&s&s)", &what, &who, &why, &mode);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        GUnixFDList* fds = g_unix_fd_list_new();
        // g_unix_fd_list_append stores a duplicate of the descriptor, so the local write end can
        // be closed right away. After fds is released below, only the copy the caller received
        // keeps the pipe's write side open.
        const gint index = g_unix_fd_list_append(fds, ends[1], nullptr);
        ::close(ends[1]);
        {
            std::lock_guard lock(m_mutex);
            m_readEnds.push_back(ends[0]);
            // A call such as Inhibit("sleep", who, why, "delay") is recorded as "sleep delay"; who
            // and why are not kept.
            m_lastRequest = std::string(what) + " " + mode;
        }
        // The handle value is the index into fds, 0 for the only descriptor. The reply does not
        // take over this method's reference, so the unref below is still needed.
        g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", index), fds);
        g_object_unref(fds);
    }

    std::mutex m_mutex;
    std::vector<int> m_readEnds;
    std::string m_lastRequest;
    // Declared last, so the mutex and vector that Inhibit touches already exist when this object
    // starts taking calls.
    BusObjectThread m_object;
};

// The method-call slot forwards to Inhibit on the object passed as user data. The property slots
// are null because the interface declares no properties.
const GDBusInterfaceVTable FakeLogind::kVtable = {
    [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
       GDBusMethodInvocation* invocation, gpointer self) {
        static_cast<FakeLogind*>(self)->Inhibit(parameters, invocation);
    },
    nullptr, nullptr, {}};

} // namespace

// The machine waits for the harness: a delay lock is held while the watch
// lives, kept until the callback has run, and taken again after wake-up.
TEST(SuspendWatch, HoldsASleepDelayLockUntilTheCallbackRan)
{
    TempDir dir;
    PrivateBus bus(dir);
    ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
    ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS", bus.Address());
    GDBusConnection* logindConnection = bus.Connect("org.freedesktop.login1");
    ASSERT_NE(logindConnection, nullptr);
    {
        // The braces end FakeLogind and the watch before the connection they share is released
        // below.
        FakeLogind logind(logindConnection);
        wxEvtHandler target;
        bool heldDuringCallback = false;
        int suspends = 0;
        SuspendWatch watch(target, [&] {
            // Reads the first lock's state from inside the callback, which proves the delay lock
            // lasts until the callback has run.
            heldDuringCallback = logind.Held(0);
            ++suspends;
        });
        ASSERT_TRUE(watch.IsWatching());
        // Exactly one lock after construction: the watch takes it at start-up, before any
        // announcement arrives.
        ASSERT_EQ(logind.Locks(), 1);
        EXPECT_EQ(logind.LastRequest(), "sleep delay");
        EXPECT_TRUE(logind.Held(0));

        PrivateBus::AnnounceSleep(logindConnection, true);
        ASSERT_TRUE(PumpUntil([&] { return suspends > 0; }, std::chrono::seconds(5)));
        EXPECT_TRUE(heldDuringCallback);
        // The lock is released after the callback, so the release is awaited separately.
        EXPECT_TRUE(PumpUntil([&] { return !logind.Held(0); }, std::chrono::seconds(5)));

        PrivateBus::AnnounceSleep(logindConnection, false);
        // Waking up makes the watch ask for a second lock, which becomes index 1; index 0 stays
        // released.
        ASSERT_TRUE(PumpUntil([&] { return logind.Locks() == 2; }, std::chrono::seconds(5)));
        EXPECT_TRUE(logind.Held(1));
    }
    g_object_unref(logindConnection);
}

TEST(SuspendWatch, OnlyLogindsAnnouncementOfASuspendReachesTheMainThread)
{
    TempDir dir;
    PrivateBus bus(dir);
    ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
    ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS", bus.Address());
    GDBusConnection* logind = bus.Connect("org.freedesktop.login1");
    // An unnamed connection, so its announcement comes from a sender other than logind's bus name.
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
    // The check is that nothing arrives, so a short 300 ms window is enough and a longer one would
    // only slow the test.
    EXPECT_FALSE(PumpUntil([&] { return suspends > 0; }, std::chrono::milliseconds(300)));
    PrivateBus::AnnounceSleep(logind, true);
    EXPECT_TRUE(PumpUntil([&] { return suspends > 0; }, std::chrono::seconds(5)));
    EXPECT_EQ(suspends, 1);
    // The callback runs on the test's own thread, through the events PumpUntil processes, not on a
    // bus thread.
    EXPECT_EQ(caller, std::this_thread::get_id());
    g_object_unref(logind);
    g_object_unref(impostor);
}

TEST(SuspendWatch, WithoutASystemBusItStaysIdle)
{
    // A socket path that cannot exist makes the connection to the system bus fail.
    ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    wxEvtHandler target;
    SuspendWatch watch(target, [] {});
    EXPECT_FALSE(watch.IsWatching());
}
