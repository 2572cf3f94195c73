#include "ServerApp.h"

#include "Harness.h"
#include "HarnessState.h"
#include "NetLog.h"
#include "PeerAuthentication.h"
#include "ProductIdentity.h"
#include "ServerFrame.h"
#include "ServerMessage.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/snglinst.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr char kVendorName[] = "Velmora";

// The log before the window exists: the standard error, with each line kept
// so that the window can show the start-up too.
class StartupLog : public wxLogStderr {
public:
    StartupLog() { SetFormatter(new ServerLogFormatter); }
    wxString TakeLines() { return std::exchange(m_lines, wxString()); }

protected:
    void DoLogText(const wxString& msg) override
    {
        wxLogStderr::DoLogText(msg);
        m_lines += msg + "\n";
    }

private:
    wxString m_lines;
};

// The items of a window property of the given type (none when it is absent).
template <typename Item>
std::vector<Item> WindowProperty(Display* display, Window window, const char* name, Atom itemType)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<Item> items;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, itemType, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr) {
        const auto* first = reinterpret_cast<const Item*>(data);
        items.assign(first, first + count);
        XFree(data);
    }
    return items;
}

// The title of a top-level X window (the EWMH name, else the old one).
wxString WindowTitle(Display* display, Window window)
{
    const std::vector<char> netName =
        WindowProperty<char>(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False));
    if (!netName.empty())
        return wxString::FromUTF8(netName.data(), netName.size());
    wxString title;
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
        title = wxString::FromUTF8(name);
        XFree(name);
    }
    return title;
}

// Asks the window manager to bring the first window with one of the titles to
// the front; false when there is no display or no such window.
bool BringWindowToFront(const std::vector<wxString>& titles)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const Window root = DefaultRootWindow(display);
    std::vector<Window> windows = WindowProperty<Window>(display, root, "_NET_CLIENT_LIST", XA_WINDOW);
    if (windows.empty()) {
        // No window manager list: look at the root's children.
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int childCount = 0;
        if (XQueryTree(display, root, &rootReturn, &parent, &children, &childCount) && children != nullptr) {
            windows.assign(children, children + childCount);
            XFree(children);
        }
    }
    bool found = false;
    for (const wxString& title : titles) {
        for (Window window : windows) {
            if (WindowTitle(display, window) != title)
                continue;
            XEvent event;
            std::memset(&event, 0, sizeof event);
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = 1;  // a request from an application
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
            XMapRaised(display, window);
            found = true;
            break;
        }
        if (found)
            break;
    }
    XCloseDisplay(display);
    return found;
}

}  // namespace

ServerApp::ServerApp() = default;

ServerApp::~ServerApp() = default;

bool ServerApp::OnInit()
{
    SetVendorName(kVendorName);
    SetAppName(GetProductName() + " Server");
    wxInitAllImageHandlers();
    // Until the window exists the log goes to the standard error.
    auto* console = new StartupLog;
    delete wxLog::SetActiveTarget(console);

    m_checker = std::make_unique<wxSingleInstanceChecker>();
    if (m_checker->Create(GetProductName() + " Server.exe") && m_checker->IsAnotherRunning()) {
        // The running copy's window carries the application's plain title;
        // the vendor-qualified one is tried first.
        const bool shown = BringWindowToFront(
            {wxString::Format("%s %s %s", GetVendorName(), GetAppName(), GetProductVersion()), GetAppName()});
        wxLogMessage("%s: %s is already running%s", "ServerApp::OnInit", GetAppName(),
                     shown ? "; its window was brought to the front" : "");
        m_checker.reset();
        return false;
    }

    wxString benchmarkDir;
    if (!wxGetEnv("BENCHMARK_DIR", &benchmarkDir)) {
        wxMessageBox(wxString::Format("Environment variable %s not defined, please reinstall benchmark",
                                      "BENCHMARK_DIR"),
                     wxString::Format("%s Error", GetAppName()), wxOK | wxICON_ERROR);
        TearDown();
        return false;
    }
    wxLogMessage("%s %s started", GetAppName(), GetProductVersion());

    const wxString appPath = GetAppPath();
    if (!appPath.empty())
        wxSetWorkingDirectory(appPath);

    const wxString stateFile = HarnessState::GetDefaultFileName();
    if (!HarnessState::CleanUpAtStartup(stateFile)) {
        wxLogMessage("%s: problem with harness state file: %s", "ServerApp::OnInit", stateFile);
        TearDown();
        return false;
    }

    m_frame = new ServerFrame;
    m_frame->Show();
    m_frame->GetText()->AppendText(console->TakeLines());
    // The window's log joins the console's: both show every record.
    new wxLogChain(m_frame->CreateLogTarget());

    m_harness = std::make_unique<Harness>(this);
    m_transport = new ServerMessage(m_harness.get(), MessageIds::kHarnessEventId, "0.0.0.0", HarnessPort());
    m_harness->SetTransport(m_transport);
    if (!m_transport->Connect()) {
        wxLogMessage("%s: server connection failed", "ServerApp::OnInit");
        TearDown();
        return false;
    }
    wxLogMessage("%s: listening on port %d", "ServerApp::OnInit", static_cast<int>(HarnessPort()));
    if (!PeerAuthentication::HarnessKey().empty())
        wxLogMessage("%s: controllers must prove they know BENCHMARK_HARNESS_KEY", "ServerApp::OnInit");

    m_netLog = new NetLog(m_transport);
    m_netLog->SetFormatter(new ServerLogFormatter);
    return true;
}

int ServerApp::OnExit()
{
    TearDown();
    delete wxConfigBase::Set(nullptr);
    return wxApp::OnExit();
}

void ServerApp::TearDown()
{
    // The network log goes first: it sends through the harness's transport.
    if (m_netLog != nullptr) {
        m_netLog->Detach();
        delete m_netLog;  // puts the window's log back in place
        m_netLog = nullptr;
    }
    m_harness.reset();
    m_transport = nullptr;
    if (m_frame != nullptr && !m_frame->IsBeingDeleted())
        m_frame->Destroy();
    m_frame = nullptr;
    m_checker.reset();
}

wxString ServerApp::GetAppPath()
{
    const wxString path = FindAppPath(argc > 0 ? wxString(argv[0]) : wxString());
    if (path.empty())
        wxLogMessage("%s: application path not found.", "ServerApp::GetAppPath");
    return path;
}

wxString ServerApp::FindAppPath(const wxString& startPath)
{
    if (startPath.empty())
        return wxString();
    wxFileName file(startPath);
    if (file.FileExists()) {
        file.MakeAbsolute();
        return file.GetPath();
    }
    if (startPath.Find('/') != wxNOT_FOUND)
        return wxString();
    wxString searchPath;
    wxGetEnv("PATH", &searchPath);
    wxStringTokenizer folders(searchPath, ":");
    while (folders.HasMoreTokens()) {
        wxFileName candidate(folders.GetNextToken(), startPath);
        if (candidate.FileExists()) {
            candidate.MakeAbsolute();
            return candidate.GetPath();
        }
    }
    return wxString();
}
