#include "ScreenshotPortal.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <gio/gio.h>

#include <algorithm>
#include <atomic>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kRequestFolder[] = "/org/freedesktop/portal/desktop/request/";

// Folders below which a portal keeps the files it hands out for a moment.
std::vector<std::filesystem::path> TemporaryFolders()
{
    std::vector<std::filesystem::path> folders{std::filesystem::path(wxFileName::GetTempDir().utf8_string())};
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] != '\0')
        folders.emplace_back(runtime);
    return folders;
}

bool IsBelow(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    auto inner = path.begin();
    for (auto outer = folder.begin(); outer != folder.end(); ++outer, ++inner) {
        if (outer->empty())
            continue;
        if (inner == path.end() || *inner != *outer)
            return false;
    }
    return true;
}

gboolean StopWaiting(gpointer expired)
{
    *static_cast<bool*>(expired) = true;
    return G_SOURCE_REMOVE;
}

} // namespace

ScreenshotPortal::ScreenshotPortal(int timeoutMs) : m_timeoutMs(timeoutMs) {}

wxImage ScreenshotPortal::Capture()
{
    m_answer = Answer();
    m_problem.clear();
    GDBusConnection* bus = ConnectSessionBus(m_problem);
    if (bus == nullptr)
        return wxImage();
    // The answer is dispatched to a context of our own, so that waiting for it
    // runs none of the program's other sources.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    Request(bus);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    // Unsubscribing leaves idle callbacks in the context; run them before it goes.
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return m_problem.empty() ? ImageFromAnswer() : wxImage();
}

void ScreenshotPortal::Request(GDBusConnection* bus)
{
    const std::string token = NewToken();
    // Subscribed before the call: a quick portal answers before the call returns.
    const std::string expected = RequestPath(bus, token);
    const unsigned subscription = Subscribe(bus, expected);
    unsigned olderSubscription = 0;
    const gint64 start = g_get_monotonic_time();
    const std::string handle = CallScreenshot(bus, token);
    if (!handle.empty()) {
        // Older portals choose the request path themselves.
        if (handle != expected)
            olderSubscription = Subscribe(bus, handle);
        // The call and the answer share one time-out.
        const gint64 spentMs = (g_get_monotonic_time() - start) / 1000;
        WaitForAnswer(static_cast<int>(std::max<gint64>(0, m_timeoutMs - spentMs)));
    }
    g_dbus_connection_signal_unsubscribe(bus, subscription);
    if (olderSubscription != 0)
        g_dbus_connection_signal_unsubscribe(bus, olderSubscription);
}

GDBusConnection* ScreenshotPortal::ConnectSessionBus(wxString& problem)
{
    const std::string address = SessionBusAddress();
    if (address.empty()) {
        problem = "no session bus";
        return nullptr;
    }
    // A connection of our own: the shared one would end the program when the
    // bus goes away.
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                          | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (bus == nullptr)
        problem = wxString::Format("no session bus (%s)", wxString::FromUTF8(error != nullptr ? error->message : ""));
    if (error != nullptr)
        g_error_free(error);
    return bus;
}

std::string ScreenshotPortal::SessionBusAddress()
{
    // The session's own bus only: GIO would otherwise start a bus of its own
    // through the X display, which would outlive the program.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && address[0] != '\0')
        return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0')
        return std::string();
    const std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
    std::error_code error;
    return std::filesystem::is_socket(socket, error) ? "unix:path=" + socket.string() : std::string();
}

std::string ScreenshotPortal::NewToken()
{
    static std::atomic<unsigned> counter{0};
    return "tarvik_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

std::string ScreenshotPortal::RequestPath(GDBusConnection* bus, const std::string& token)
{
    std::string sender = g_dbus_connection_get_unique_name(bus);
    if (!sender.empty() && sender.front() == ':')
        sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.')
            c = '_';
    return kRequestFolder + sender + "/" + token;
}

unsigned ScreenshotPortal::Subscribe(GDBusConnection* bus, const std::string& path)
{
    return g_dbus_connection_signal_subscribe(bus, kPortalService, "org.freedesktop.portal.Request", "Response",
                                              path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                              &ScreenshotPortal::OnResponse, &m_answer, nullptr);
}

void ScreenshotPortal::OnResponse(GDBusConnection*, const char*, const char*, const char*, const char*,
                                  GVariant* parameters, void* answer)
{
    auto* result = static_cast<Answer*>(answer);
    if (result->received || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})")))
        return;
    guint32 response = 0;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    result->received = true;
    result->response = response;
    const gchar* uri = nullptr;
    if (g_variant_lookup(results, "uri", "&s", &uri) && uri != nullptr)
        result->uri = uri;
    g_variant_unref(results);
}

std::string ScreenshotPortal::CallScreenshot(GDBusConnection* bus, const std::string& token)
{
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(FALSE));
    g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(FALSE));
    GError* error = nullptr;
    // The portal is started on demand by the bus; a bus without one answers at once.
    GVariant* reply = g_dbus_connection_call_sync(bus, kPortalService, kPortalPath, "org.freedesktop.portal.Screenshot",
                                                  "Screenshot", g_variant_new("(sa{sv})", "", &options),
                                                  G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, m_timeoutMs, nullptr,
                                                  &error);
    if (reply == nullptr) {
        m_problem = wxString::Format("the screenshot portal did not take the request (%s)",
                                     wxString::FromUTF8(error != nullptr ? error->message : ""));
        if (error != nullptr)
            g_error_free(error);
        return std::string();
    }
    const gchar* handle = nullptr;
    g_variant_get(reply, "(&o)", &handle);
    std::string path = handle;
    g_variant_unref(reply);
    return path;
}

void ScreenshotPortal::WaitForAnswer(int timeoutMs)
{
    GMainContext* context = g_main_context_get_thread_default();
    bool expired = false;
    GSource* timer = g_timeout_source_new(static_cast<guint>(timeoutMs));
    g_source_set_callback(timer, &StopWaiting, &expired, nullptr);
    g_source_attach(timer, context);
    while (!m_answer.received && !expired)
        g_main_context_iteration(context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
    if (!m_answer.received)
        m_problem = wxString::Format("the screenshot portal did not answer within %d ms", m_timeoutMs);
    else if (m_answer.response == 1)
        m_problem = "the screenshot portal's request was cancelled";
    else if (m_answer.response != 0)
        m_problem = wxString::Format("the screenshot portal refused the request (response %u)", m_answer.response);
    else if (m_answer.uri.empty())
        m_problem = "the screenshot portal answered without a picture";
}

wxImage ScreenshotPortal::ImageFromAnswer()
{
    gchar* file = g_filename_from_uri(m_answer.uri.c_str(), nullptr, nullptr);
    if (file == nullptr) {
        m_problem = "the screenshot portal's picture is not a local file: " + wxString::FromUTF8(m_answer.uri);
        return wxImage();
    }
    const std::string path = file;
    g_free(file);
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    {
        wxLogNull quiet; // a broken file is reported below, once
        image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    }
    if (!image.IsOk())
        m_problem = "the screenshot portal's picture cannot be read: " + wxString::FromUTF8(path);
    if (IsPortalTemporaryFile(path)) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    return image;
}

bool ScreenshotPortal::IsPortalTemporaryFile(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(path, error);
    if (error || !std::filesystem::is_regular_file(file, error))
        return false;
    for (const std::filesystem::path& folder : TemporaryFolders()) {
        const std::filesystem::path root = std::filesystem::canonical(folder, error);
        if (error || !IsBelow(file, root))
            continue;
        // Only a folder that names the portal: a file lying straight in the
        // temporary folder may be anybody's.
        for (std::filesystem::path parent = file.parent_path(); parent != root && parent.has_relative_path();
             parent = parent.parent_path())
            if (parent.filename().string().find("portal") != std::string::npos)
                return true;
    }
    return false;
}
