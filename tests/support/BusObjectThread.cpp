/*
 * Serves one D-Bus object from a thread with its own GLib main context and loop. The constructor
 * starts Run on m_thread and blocks until Run has registered the object. Stop queues a quit on
 * that context and joins; Run then unregisters the object and frees the node info.
 */
#include "BusObjectThread.h"

// m_thread is declared after the context, loop, mutex and flag, so all of them exist before Run
// starts.
BusObjectThread::BusObjectThread(GDBusConnection* connection, std::string path, std::string interfaceXml,
                                 const GDBusInterfaceVTable* vtable, gpointer userData)
    : m_connection(connection), m_path(std::move(path)), m_interfaceXml(std::move(interfaceXml)), m_vtable(vtable),
      m_userData(userData), m_thread([this] { Run(); })
{
    std::unique_lock lock(m_mutex);
    // The predicate covers spurious wakeups and a notify that happens before this wait begins.
    m_ready.wait(lock, [this] { return m_registered; });
}

BusObjectThread::~BusObjectThread()
{
    Stop();
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
}

void BusObjectThread::Stop()
{
    if (!m_thread.joinable())
        return;
    // The quit is run by m_context, the context the loop on m_thread iterates.
    g_main_context_invoke(m_context, [](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
    }, m_loop);
    m_thread.join();
}

void BusObjectThread::Run()
{
    // Registration dispatches its callbacks to the caller's thread-default context, so this
    // context must be pushed first for the callbacks to run on this loop.
    g_main_context_push_thread_default(m_context);
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(m_interfaceXml.c_str(), nullptr);
    const guint id = g_dbus_connection_register_object(m_connection, m_path.c_str(), info->interfaces[0], m_vtable,
                                                       m_userData, nullptr, nullptr);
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
