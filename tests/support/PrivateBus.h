#pragma once

#include "TempDir.h"

#include <gio/gio.h>

#include <string>
#include <sys/types.h>

// A private message bus (a dbus-daemon of its own) standing in for the system
// bus: point DBUS_SYSTEM_BUS_ADDRESS at Address().
class PrivateBus {
public:
    explicit PrivateBus(const TempDir& dir);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& Address() const { return m_address; }
    // A client connection, owning the well-known name when one is given.
    GDBusConnection* Connect(const char* name = nullptr) const;
    // Emits logind's PrepareForSleep(starting) from the connection.
    static void AnnounceSleep(GDBusConnection* connection, bool starting);

private:
    pid_t m_pid = -1;
    std::string m_address;
};
