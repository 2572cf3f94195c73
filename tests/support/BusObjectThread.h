#pragma once

#include <gio/gio.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// One object served on a bus connection from a thread of its own, so that the
// test's own thread may make blocking calls to it. The object is there when
// the constructor returns and gone when Stop (or the destructor) returns;
// the vtable's callbacks run on the object's thread with userData.
class BusObjectThread {
public:
    BusObjectThread(GDBusConnection* connection, std::string path, std::string interfaceXml,
                    const GDBusInterfaceVTable* vtable, gpointer userData);
    ~BusObjectThread();
    BusObjectThread(const BusObjectThread&) = delete;
    BusObjectThread& operator=(const BusObjectThread&) = delete;

    void Stop();

private:
    void Run();

    GDBusConnection* m_connection;
    std::string m_path;
    std::string m_interfaceXml;
    const GDBusInterfaceVTable* m_vtable;
    gpointer m_userData;
    GMainContext* m_context = g_main_context_new();
    GMainLoop* m_loop = g_main_loop_new(m_context, FALSE);
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_registered = false;
    std::thread m_thread;
};
