#include "ScreenSaverTimeout.h"

#include "DesktopSession.h"
#include "XDisplayConnection.h"
#include "XErrorTrap.h"

#include <gio/gio.h>

namespace {

constexpr char kGnomeSession[] = "org.gnome.desktop.session";
constexpr char kIdleDelay[] = "idle-delay";

// The desktop's own settings, when its schema is installed (GSettings ends
// the program on a schema it does not know).
GSettings* GnomeSessionSettings()
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr)
        return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kGnomeSession, TRUE);
    if (schema == nullptr)
        return nullptr;
    const bool hasKey = g_settings_schema_has_key(schema, kIdleDelay);
    g_settings_schema_unref(schema);
    return hasKey ? g_settings_new(kGnomeSession) : nullptr;
}

} // namespace

const char* ScreenSaverTimeoutSource()
{
    if (DesktopSession::IsWayland()) {
        GSettings* settings = GnomeSessionSettings();
        if (settings == nullptr)
            return nullptr;
        g_object_unref(settings);
        return "GNOME settings";
    }
    XDisplayLock lock;
    return GetXDisplay() != nullptr ? "X11" : nullptr;
}

bool GetScreenSaverTimeout(int& seconds)
{
    if (DesktopSession::IsWayland()) {
        GSettings* settings = GnomeSessionSettings();
        if (settings == nullptr)
            return false;
        seconds = static_cast<int>(g_settings_get_uint(settings, kIdleDelay));
        g_object_unref(settings);
        return true;
    }
    XDisplayLock lock;
    Display* display = GetXDisplay();
    if (display == nullptr)
        return false;
    XErrorTrap trap(display, "GetScreenSaverTimeout");
    int interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(display, &seconds, &interval, &blanking, &exposures);
    return !trap.Failed();
}

bool SetScreenSaverTimeout(int seconds)
{
    if (DesktopSession::IsWayland()) {
        GSettings* settings = GnomeSessionSettings();
        if (settings == nullptr)
            return false;
        const bool set = g_settings_set_uint(settings, kIdleDelay, static_cast<guint>(seconds < 0 ? 0 : seconds));
        g_settings_sync();
        g_object_unref(settings);
        return set;
    }
    XDisplayLock lock;
    Display* display = GetXDisplay();
    if (display == nullptr)
        return false;
    XErrorTrap trap(display, "SetScreenSaverTimeout");
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(display, &timeout, &interval, &blanking, &exposures);
    XSetScreenSaver(display, seconds, interval, blanking, exposures);
    return !trap.Failed();
}
