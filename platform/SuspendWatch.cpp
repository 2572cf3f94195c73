#include "SuspendWatch.h"

#include "SleepDelayLock.h"

#include <wx/log.h>

#include <gio/gio.h>

#include <condition_variable>
#include <mutex>

namespace {

constexpr char kLogindName[] = "org.freedesktop.login1";
constexpr char kLogindPath[] = "/org/freedesktop/login1";
constexpr char kLogindInterface[] = "org.freedesktop.login1.Manager";
constexpr char kSignalName[] = "PrepareForSleep";

} // namespace

struct SuspendWatch::Worker {
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    std::mutex mutex;
    std::condition_variable ready;
    bool started = false;
    bool watching = false;
    GDBusConnection* bus = nullptr;
    // Held between wake-up and the next announcement of a suspend; only the
    // worker thread touches it.
    std::unique_ptr<SleepDelayLock> delayLock;

    ~Worker()
    {
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }
};

SuspendWatch::SuspendWatch(wxEvtHandler& target, std::function<void()> onSuspend)
    : m_target(target)
    , m_onSuspend(std::move(onSuspend))
    , m_worker(new Worker)
    , m_thread([this] { Run(); })
{
}

SuspendWatch::~SuspendWatch()
{
    {
        // The loop may not run yet; quitting it from its own context is safe either way.
        std::unique_lock lock(m_worker->mutex);
        m_worker->ready.wait(lock, [this] { return m_worker->started; });
    }
    g_main_context_invoke(
        m_worker->context, [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        m_worker->loop);
    m_thread.join();
    delete m_worker;
}

bool SuspendWatch::IsWatching()
{
    std::unique_lock lock(m_worker->mutex);
    m_worker->ready.wait(lock, [this] { return m_worker->started; });
    return m_worker->watching;
}

void SuspendWatch::Run()
{
    g_main_context_push_thread_default(m_worker->context);
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    guint subscription = 0;
    if (bus == nullptr) {
        wxLogVerbose("%s: no system bus, suspend notifications are off (%s)", "SuspendWatch::Run",
                     error != nullptr ? error->message : "unknown error");
        g_clear_error(&error);
    } else {
        // With a well-known sender name GDBus matches the name's current owner,
        // so nobody else on the bus can fake the announcement.
        subscription = g_dbus_connection_signal_subscribe(
            bus, kLogindName, kLogindInterface, kSignalName, kLogindPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               gpointer self) {
                gboolean starting = FALSE;
                if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)")))
                    return;
                g_variant_get(parameters, "(b)", &starting);
                static_cast<SuspendWatch*>(self)->OnPrepareForSleep(starting != FALSE);
            },
            this, nullptr);
    }
    if (subscription != 0) {
        m_worker->bus = bus;
        m_worker->delayLock = SleepDelayLock::Take(bus);
    }
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->started = true;
        m_worker->watching = subscription != 0;
    }
    m_worker->ready.notify_all();
    g_main_loop_run(m_worker->loop);
    m_worker->delayLock.reset();
    if (bus != nullptr) {
        if (subscription != 0)
            g_dbus_connection_signal_unsubscribe(bus, subscription);
        g_object_unref(bus);
    }
    g_main_context_pop_thread_default(m_worker->context);
}

void SuspendWatch::OnPrepareForSleep(bool starting)
{
    if (!starting) {
        // Awake again: the next suspend must wait for the callback too.
        if (!m_worker->delayLock)
            m_worker->delayLock = SleepDelayLock::Take(m_worker->bus);
        return;
    }
    // The lock travels with the call and is released once the callback has
    // run (or with the call, should its target go away first).
    std::shared_ptr<SleepDelayLock> lock(std::move(m_worker->delayLock));
    m_target.CallAfter([callback = m_onSuspend, lock]() mutable {
        callback();
        lock.reset();
    });
}
