/*
 * Asks logind over D-Bus for a sleep inhibitor of the delay kind and keeps the descriptor logind
 * returns; the lock lasts while that descriptor stays open, so the destructor releases it by
 * closing it.
 */
#include "SleepDelayLock.h"

#include <wx/log.h>

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <unistd.h>

namespace {

constexpr char kLogindName[] = "org.freedesktop.login1";
constexpr char kLogindPath[] = "/org/freedesktop/login1";
constexpr char kLogindInterface[] = "org.freedesktop.login1.Manager";
constexpr int kCallTimeoutMs = 5000;

} // namespace

std::unique_ptr<SleepDelayLock> SleepDelayLock::Take(GDBusConnection* bus)
{
    constexpr char kMethod[] = "SleepDelayLock::Take";
    GError* error = nullptr;
    GUnixFDList* fds = nullptr;
    // The reply holds only an index into the attached descriptor list, so the list has to be
    // fetched along with the reply.
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus, kLogindName, kLogindPath, kLogindInterface, "Inhibit",
        g_variant_new("(ssss)", "sleep", "Tarvik 2014", "Failing the running measurement before the machine sleeps",
                      "delay"),
        G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &fds, nullptr, &error);
    if (reply == nullptr) {
        wxLogVerbose("%s: no sleep delay lock (%s)", kMethod, error != nullptr ? error->message : "unknown error");
        g_clear_error(&error);
        return nullptr;
    }
    gint32 index = -1;
    g_variant_get(reply, "(h)", &index);
    g_variant_unref(reply);
    // g_unix_fd_list_get hands back a duplicate of the descriptor, so unreffing the list right
    // after leaves this copy open.
    const int fd = fds != nullptr ? g_unix_fd_list_get(fds, index, &error) : -1;
    if (fds != nullptr)
        g_object_unref(fds);
    if (fd < 0) {
        wxLogVerbose("%s: the sleep delay lock came without its descriptor", kMethod);
        g_clear_error(&error);
        return nullptr;
    }
    return std::make_unique<SleepDelayLock>(fd);
}

SleepDelayLock::SleepDelayLock(int fd) : m_fd(fd) {}

SleepDelayLock::~SleepDelayLock()
{
    ::close(m_fd);
}
