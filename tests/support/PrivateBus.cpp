/*
 * Starts a dbus-daemon of its own for a test and hands out its address, client connections and a
 * logind sleep signal. The constructor forks the daemon with an inherited descriptor on the
 * folder's "bus-address" file, then polls that file until the daemon has written its address
 * there. Connect and AnnounceSleep need that address, so they are only useful once the constructor
 * has found it. The destructor stops and reaps the daemon.
 */
#include "PrivateBus.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

PrivateBus::PrivateBus(const TempDir& dir)
{
    const std::string addressFile = dir.File("bus-address");
    // Opened before the fork so that the child inherits the descriptor and the daemon can write
    // its address into the file through it.
    const int fd = ::open(addressFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    m_pid = fork();
    if (m_pid == 0) {
        // The daemon must not outlive a test that crashed, nor keep ctest's
        // output pipe open after it: it dies with the test and writes nowhere.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        // The daemon writes its address to the descriptor given by number, which is the inherited
        // file.
        const std::string print = "--print-address=" + std::to_string(fd);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", print.c_str(), nullptr);
        // Reached only when execlp fails; _exit leaves the parent's buffers and atexit handlers
        // alone in the child.
        _exit(127);
    }
    ::close(fd);
    // Polls at most 500 times, 10 ms apart, so about five seconds; if the daemon never writes,
    // Address() stays empty.
    for (int i = 0; i < 500 && m_address.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Read gives an empty string while the file is still empty, which keeps the loop going.
        m_address = dir.Read("bus-address");
        // The daemon ends the address with a newline, which the address string must not carry.
        while (!m_address.empty() && m_address.back() == '\n')
            m_address.pop_back();
    }
}

PrivateBus::~PrivateBus()
{
    // Skips a failed fork (-1); waitpid reaps the daemon so that no zombie is left behind.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

GDBusConnection* PrivateBus::Connect(const char* name) const
{
    // The message-bus flag makes GDBus register with the daemon (Hello) before returning; null
    // comes back when the address cannot be reached.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        m_address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                          | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (connection != nullptr && name != nullptr) {
        // Asks for the name with no flags; the reply and any error are discarded, so owning the
        // name is not checked.
        GVariant* reply = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", name, 0u), nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (reply != nullptr)
            g_variant_unref(reply);
    }
    return connection;
}

void PrivateBus::AnnounceSleep(GDBusConnection* connection, bool starting)
{
    // A null destination broadcasts the signal to every listener on the bus.
    g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                  "PrepareForSleep", g_variant_new("(b)", starting), nullptr);
    // Flushes so that the signal has left before the caller goes on to check its effect.
    g_dbus_connection_flush_sync(connection, nullptr, nullptr);
}
