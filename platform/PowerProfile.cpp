/*
 * Finds the active power profile. It first reads the kernel's ACPI platform_profile file. When
 * that file gives nothing, it asks the power-profiles daemon on the system bus for its
 * ActiveProfile property, trying each known service name in turn. The calls never start the daemon
 * and give up after a second, so an absent daemon yields an empty profile.
 */
#include "PowerProfile.h"

#include "SystemFiles.h"

#include <gio/gio.h>

namespace {

struct DaemonName {
    const char* service;
    const char* path;
};

// The daemon's newer name first; older releases answer only to the first one
// they had.
constexpr DaemonName kDaemonNames[] = {
    {"org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles"},
    {"net.hadess.PowerProfiles", "/net/hadess/PowerProfiles"},
};
// A daemon that does not answer within this time is taken as absent.
constexpr int kCallTimeoutMs = 1000;

wxString ActiveProfileOf(GDBusConnection* bus, const DaemonName& name)
{
    // The property is read through the standard Properties.Get method, whose reply wraps the value
    // in a variant, hence the "(v)" reply type. A missing service, an unknown name or a time-out
    // gives a null reply.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, name.service, name.path, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", name.service, "ActiveProfile"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, nullptr);
    if (reply == nullptr)
        return wxString();
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    wxString profile;
    // A value that is not a string gives an empty profile, which makes FromDaemon try the next
    // name.
    if (value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        profile = wxString::FromUTF8(g_variant_get_string(value, nullptr));
    if (value != nullptr)
        g_variant_unref(value);
    g_variant_unref(reply);
    return profile;
}

} // namespace

wxString PowerProfile::Active()
{
    const wxString platform = FromPlatformProfile();
    return platform.empty() ? FromDaemon() : platform;
}

wxString PowerProfile::FromPlatformProfile()
{
    return SystemFiles::FirstLine(SystemFiles::Sys("firmware/acpi/platform_profile"));
}

wxString PowerProfile::FromDaemon()
{
    // g_bus_get_sync returns a reference to the shared system bus connection; g_object_unref below
    // releases it after all names are tried.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
    if (bus == nullptr)
        return wxString();
    wxString profile;
    for (const DaemonName& name : kDaemonNames) {
        profile = ActiveProfileOf(bus, name);
        if (!profile.empty())
            break;
    }
    g_object_unref(bus);
    return profile;
}
