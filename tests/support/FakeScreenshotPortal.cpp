/*
 * Fakes the portal's Screenshot method on a BusObjectThread at /org/freedesktop/portal/desktop,
 * with this object as user data. OnCall derives the request path from the caller's unique name and
 * handle_token, emits Response there when a response is configured, then returns the path as the
 * method's reply. SavePicture writes the PNG whose uri a test can pass in as the configured uri.
 */
#include "FakeScreenshotPortal.h"

#include <wx/image.h>

namespace {

constexpr char kInterface[] = "<node><interface name='org.freedesktop.portal.Screenshot'>"
                              "<method name='Screenshot'><arg type='s' direction='in'/>"
                              "<arg type='a{sv}' direction='in'/><arg type='o' direction='out'/>"
                              "</method></interface></node>";

} // namespace

// Only method calls are handled; there are no property getters or setters.
const GDBusInterfaceVTable FakeScreenshotPortal::kVtable = {&FakeScreenshotPortal::OnCall, nullptr, nullptr, {}};

FakeScreenshotPortal::FakeScreenshotPortal(GDBusConnection* connection, std::optional<unsigned> response,
                                           std::string uri)
    : m_response(response), m_uri(std::move(uri)),
      m_object(connection, "/org/freedesktop/portal/desktop", kInterface, &kVtable, this)
{
}

std::string FakeScreenshotPortal::SavePicture(const std::filesystem::path& file, int width, int height)
{
    std::filesystem::create_directories(file.parent_path());
    // The PNG handler is added only once, however often pictures are saved.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxImage picture(width, height);
    // Fills every pixel with the same colour.
    picture.SetRGB(wxRect(0, 0, width, height), 200, 10, 20);
    if (!picture.SaveFile(file.string(), wxBITMAP_TYPE_PNG))
        return std::string();
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    std::string text = uri != nullptr ? uri : "";
    g_free(uri);
    return text;
}

std::string FakeScreenshotPortal::RequestPath(const char* sender, const char* token)
{
    std::string path = "/org/freedesktop/portal/desktop/request/";
    // Skips the leading ':' of the unique name and turns dots into underscores: sender ":1.42"
    // with token "t" gives .../request/1_42/t.
    for (const char* c = sender + 1; *c != '\0'; ++c)
        path += *c == '.' ? '_' : *c;
    return path + "/" + token;
}

void FakeScreenshotPortal::OnCall(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*,
                                  const gchar*, GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
{
    auto* portal = static_cast<FakeScreenshotPortal*>(self);
    GVariant* options = nullptr;
    // The first argument is not read; options is taken as a new reference, which is released once
    // the token has been copied into path.
    g_variant_get(parameters, "(&s@a{sv})", nullptr, &options);
    const gchar* token = "";
    // Without handle_token the token stays empty and the path ends in "/".
    g_variant_lookup(options, "handle_token", "&s", &token);
    const std::string path = RequestPath(sender, token);
    g_variant_unref(options);
    if (portal->m_response.has_value()) {
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        // Only response 0 carries the uri; any other code sends empty results.
        if (*portal->m_response == 0)
            g_variant_builder_add(&results, "{sv}", "uri", g_variant_new_string(portal->m_uri.c_str()));
        // A null destination broadcasts the signal; it is emitted before the method's reply below.
        g_dbus_connection_emit_signal(connection, nullptr, path.c_str(), "org.freedesktop.portal.Request", "Response",
                                      g_variant_new("(ua{sv})", *portal->m_response, &results), nullptr);
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
}
