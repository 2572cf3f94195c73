#include "ScreenshotPortal.h"

#include "PrivateBus.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

// The desktop portal's Screenshot call, served on a thread of its own: it
// answers on the request path the caller can foresee with a fixed response,
// or stays silent when it has none. The Response signal goes out before the
// method's reply, as a quick portal's may.
class FakeScreenshotPortal {
public:
    FakeScreenshotPortal(GDBusConnection* connection, std::optional<unsigned> response, std::string uri)
        : m_connection(connection), m_response(response), m_uri(std::move(uri)), m_thread([this] { Run(); })
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return m_registered; });
    }
    ~FakeScreenshotPortal()
    {
        g_main_context_invoke(m_context, [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        }, m_loop);
        m_thread.join();
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }

private:
    static std::string RequestPath(const char* sender, const char* token)
    {
        std::string path = "/org/freedesktop/portal/desktop/request/";
        for (const char* c = sender + 1; *c != '\0'; ++c)
            path += *c == '.' ? '_' : *c;
        return path + "/" + token;
    }

    static void OnCall(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
    {
        auto* portal = static_cast<FakeScreenshotPortal*>(self);
        GVariant* options = nullptr;
        g_variant_get(parameters, "(&s@a{sv})", nullptr, &options);
        const gchar* token = "";
        g_variant_lookup(options, "handle_token", "&s", &token);
        const std::string path = RequestPath(sender, token);
        g_variant_unref(options);
        if (portal->m_response.has_value()) {
            GVariantBuilder results;
            g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
            if (*portal->m_response == 0)
                g_variant_builder_add(&results, "{sv}", "uri", g_variant_new_string(portal->m_uri.c_str()));
            g_dbus_connection_emit_signal(connection, nullptr, path.c_str(), "org.freedesktop.portal.Request",
                                          "Response", g_variant_new("(ua{sv})", *portal->m_response, &results),
                                          nullptr);
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
    }

    void Run()
    {
        g_main_context_push_thread_default(m_context);
        static const char kInterface[] = "<node><interface name='org.freedesktop.portal.Screenshot'>"
                                         "<method name='Screenshot'><arg type='s' direction='in'/>"
                                         "<arg type='a{sv}' direction='in'/><arg type='o' direction='out'/>"
                                         "</method></interface></node>";
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kInterface, nullptr);
        static const GDBusInterfaceVTable vtable = {&FakeScreenshotPortal::OnCall, nullptr, nullptr, {}};
        const guint id = g_dbus_connection_register_object(m_connection, "/org/freedesktop/portal/desktop",
                                                           info->interfaces[0], &vtable, this, nullptr, nullptr);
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

    GDBusConnection* m_connection;
    std::optional<unsigned> m_response;
    std::string m_uri;
    GMainContext* m_context = g_main_context_new();
    GMainLoop* m_loop = g_main_loop_new(m_context, FALSE);
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_registered = false;
    std::thread m_thread;
};

// A private session bus with the given temporary folder.
struct PortalDesktop {
    TempDir dir;
    PrivateBus bus{dir};
    ScopedEnv sessionBus{"DBUS_SESSION_BUS_ADDRESS", bus.Address()};
    ScopedEnv tmp{"TMPDIR", dir.File("tmp")};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.File("run")};
    PortalDesktop()
    {
        std::filesystem::create_directories(dir.Path() / "tmp");
        std::filesystem::create_directories(dir.Path() / "run");
    }
};

std::string SavePicture(const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxImage picture(40, 30);
    picture.SetRGB(wxRect(0, 0, 40, 30), 200, 10, 20);
    EXPECT_TRUE(picture.SaveFile(file.string(), wxBITMAP_TYPE_PNG));
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    std::string text = uri;
    g_free(uri);
    return text;
}

} // namespace

// The picture the portal names is the capture; the file is removed only where
// it lies in a folder of the portal's own below a temporary folder.
TEST(ScreenshotPortal, LoadsThePictureTheDesktopPortalAnswersWith)
{
    struct Case {
        const char* file;
        bool removed;
    };
    const Case cases[] = {
        {"tmp/xdg-desktop-portal-shots/screen.png", true},
        {"run/portal/screen.png", true},
        {"tmp/screen.png", false},
        {"Pictures/screen.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PortalDesktop desktop;
        ASSERT_FALSE(desktop.bus.Address().empty()) << "dbus-daemon did not start";
        const std::filesystem::path file = desktop.dir.Path() / c.file;
        GDBusConnection* connection = desktop.bus.Connect("org.freedesktop.portal.Desktop");
        ASSERT_NE(connection, nullptr);
        {
            FakeScreenshotPortal portal(connection, 0u, SavePicture(file));
            ScreenshotPortal client;
            const wxImage image = client.Capture();
            ASSERT_TRUE(image.IsOk()) << client.Problem();
            EXPECT_EQ(image.GetWidth(), 40);
            EXPECT_EQ(image.GetHeight(), 30);
            EXPECT_EQ(image.GetRed(5, 5), 200);
            EXPECT_EQ(std::filesystem::exists(file), !c.removed);
        }
        g_object_unref(connection);
    }
}

// A cancelled or refused request, a portal that never answers and a bus
// without a portal all end in a failure that says so, without waiting on.
TEST(ScreenshotPortal, FailsClearlyWhenThePortalGivesNoPicture)
{
    struct Case {
        const char* name;
        bool portalOnBus;
        std::optional<unsigned> response;
        const char* problem;
    };
    const Case cases[] = {
        {"cancelled", true, 1u, "cancelled"},
        {"refused", true, 2u, "refused the request (response 2)"},
        {"silent", true, std::nullopt, "did not answer"},
        {"no portal", false, std::nullopt, "did not take the request"},
        {"missing picture", true, 0u, "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortalDesktop desktop;
        ASSERT_FALSE(desktop.bus.Address().empty()) << "dbus-daemon did not start";
        GDBusConnection* connection = desktop.bus.Connect(c.portalOnBus ? "org.freedesktop.portal.Desktop" : nullptr);
        ASSERT_NE(connection, nullptr);
        {
            std::optional<FakeScreenshotPortal> portal;
            if (c.portalOnBus)
                portal.emplace(connection, c.response, "file://" + desktop.dir.File("tmp/portal/none.png"));
            // The silent portal is given up on after this short wait; a bus
            // without a portal must not wait for it at all.
            ScreenshotPortal client(c.portalOnBus ? 300 : 600000);
            EXPECT_FALSE(client.Capture().IsOk());
            EXPECT_NE(client.Problem().utf8_string().find(c.problem), std::string::npos) << client.Problem();
        }
        g_object_unref(connection);
    }
}

// Without any session bus the failure is immediate too.
TEST(ScreenshotPortal, FailsWithoutASessionBus)
{
    TempDir dir;
    ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.File("no-bus"));
    ScreenshotPortal client;
    EXPECT_FALSE(client.Capture().IsOk());
    EXPECT_NE(client.Problem().utf8_string().find("no session bus"), std::string::npos) << client.Problem();
}
