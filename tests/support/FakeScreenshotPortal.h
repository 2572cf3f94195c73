#pragma once

#include "BusObjectThread.h"

#include <gio/gio.h>

#include <filesystem>
#include <optional>
#include <string>

// The desktop portal's Screenshot call, served on a thread of its own from a
// connection that owns org.freedesktop.portal.Desktop: it answers on the
// request path the caller can foresee with a fixed response (with the picture
// uri when the response is 0), or stays silent when it has none. The Response
// signal goes out before the method's reply, as a quick portal's may.
class FakeScreenshotPortal {
public:
    FakeScreenshotPortal(GDBusConnection* connection, std::optional<unsigned> response, std::string uri);
    FakeScreenshotPortal(const FakeScreenshotPortal&) = delete;
    FakeScreenshotPortal& operator=(const FakeScreenshotPortal&) = delete;

    // Saves a width x height PNG in one colour (red 200) at file and gives its uri.
    static std::string SavePicture(const std::filesystem::path& file, int width, int height);

private:
    static std::string RequestPath(const char* sender, const char* token);
    static void OnCall(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static const GDBusInterfaceVTable kVtable;

    std::optional<unsigned> m_response;
    std::string m_uri;
    BusObjectThread m_object;
};
