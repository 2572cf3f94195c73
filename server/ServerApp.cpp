/*
 * Starts and stops the server process. OnInit runs in a fixed order: log to standard error, claim
 * the single-instance lock, set up the installation and check BENCHMARK_DIR, clean the harness
 * state, open the window, connect the harness's listening transport, and finally put NetLog in
 * front of the log. A failure after the lock calls TearDown, which undoes what was made so far;
 * OnExit calls it as well.
 */
#include "ServerApp.h"

#include "Harness.h"
#include "HarnessState.h"
#include "NetLog.h"
#include "Paths.h"
#include "PeerAuthentication.h"
#include "ProductIdentity.h"
#include "ServerFrame.h"
#include "ServerMessage.h"
#include "UserInstallation.h"
#include "WindowActivation.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/snglinst.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <utility>

namespace {

constexpr char kVendorName[] = "Velmora";
// The single-instance lock in the user's runtime folder.
constexpr char kInstanceLockName[] = "tarvik2014-server.lock";

// The log before the window exists: the standard error, with each line kept
// so that the window can show the start-up too.
class StartupLog : public wxLogStderr {
public:
    StartupLog() { delete SetFormatter(new ServerLogFormatter); }
    wxString TakeLines() { return std::exchange(m_lines, wxString()); }

protected:
    void DoLogText(const wxString& msg) override
    {
        wxLogStderr::DoLogText(msg);
        // The lines are kept with their time stamps so that the window can replay them once it is
        // built.
        m_lines += msg + "\n";
    }

private:
    wxString m_lines;
};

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
    // When the lock cannot be created, start-up goes on as if no other copy were running.
    if (m_checker->Create(kInstanceLockName, UserRuntimeFolder()) && m_checker->IsAnotherRunning()) {
        // The running copy's window carries the application's plain title;
        // the vendor-qualified one is tried first.
        const bool shown =
            ActivateWindowWithTitle(wxString::Format("%s %s %s", GetVendorName(), GetAppName(), GetProductVersion())) ||
            ActivateWindowWithTitle(GetAppName());
        wxLogMessage("%s: %s is already running%s", "ServerApp::OnInit", GetAppName(),
                     shown ? "; its window was brought to the front" : "");
        // The checker is dropped before returning false so the lock is not left held; after a
        // false OnInit, wx exits without calling OnExit.
        m_checker.reset();
        return false;
    }

    if (!AdoptUserInstallation())
        return false;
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
    // The working folder becomes the program's folder so that relative paths resolve there; when
    // that folder cannot be found, the current one stays.
    if (!appPath.empty())
        wxSetWorkingDirectory(appPath);

    const wxString stateFile = HarnessState::GetDefaultFileName();
    // A failed clean-up stops the start instead of serving with leftover state.
    if (!HarnessState::CleanUpAtStartup(stateFile)) {
        wxLogMessage("%s: problem with harness state file: %s", "ServerApp::OnInit", stateFile);
        TearDown();
        return false;
    }

    m_frame = new ServerFrame;
    m_frame->Show();
    // The start-up lines logged so far are replayed into the window; TakeLines empties the
    // console's copy so the lines are not kept twice.
    m_frame->GetText()->AppendText(console->TakeLines());
    // The window's log joins the console's: both show every record.
    new wxLogChain(m_frame->CreateLogTarget());

    m_harness = std::make_unique<Harness>(this);
    // The transport listens on all interfaces on the harness port and reports to the harness under
    // the harness event id.
    m_transport = new ServerMessage(m_harness.get(), MessageIds::kHarnessEventId, "0.0.0.0", HarnessPort());
    m_harness->SetTransport(m_transport);
    if (!m_transport->Connect()) {
        wxLogMessage("%s: server connection failed", "ServerApp::OnInit");
        TearDown();
        return false;
    }
    wxLogMessage("%s: listening on port %d", "ServerApp::OnInit", static_cast<int>(HarnessPort()));
    if (PeerAuthentication::HarnessKeyIsShared())
        wxLogMessage("%s: controllers must prove they know BENCHMARK_HARNESS_KEY", "ServerApp::OnInit");

    // NetLog comes last because it needs a connected transport. It goes in front of the window's
    // chain, so every later record reaches the window, the console and the controller.
    m_netLog = new NetLog(m_transport);
    delete m_netLog->SetFormatter(new ServerLogFormatter);  // the old formatter is ours to free
    return true;
}

bool ServerApp::AdoptUserInstallation()
{
    bool quick = false;
    for (int i = 1; i < argc; ++i)
        quick = quick || wxString(argv[i]) == "--quick";
    wxString error;
    const char* variant = quick ? UserInstallation::kQuick : UserInstallation::kFull;
    if (UserInstallation::UseForThisProcess(variant, error) != UserInstallation::Outcome::kFailed)
        return true;
    wxMessageBox(wxString::Format("Unable to set up your installation of the benchmark: %s", error),
                 wxString::Format("%s Error", GetAppName()), wxOK | wxICON_ERROR);
    TearDown();
    return false;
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
    // Resetting the harness also frees the transport it owns, so the raw pointer is only cleared
    // afterwards.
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
    // A path with a slash is not searched on PATH, so a missing "./server" gives an empty result.
    if (startPath.Find('/') != wxNOT_FOUND)
        return wxString();
    wxString searchPath;
    wxGetEnv("PATH", &searchPath);
    // With PATH "/usr/bin:/opt/b/bin" and start path "server", /usr/bin/server is tried first, and
    // the first file that exists gives its absolute folder. An unset PATH leaves no folders and an
    // empty result.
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
