#pragma once

#include <wx/app.h>

#include <memory>

class Harness;
class NetLog;
class ServerFrame;
class ServerMessage;
class wxSingleInstanceChecker;

// Tarvik 2014 Server: the harness alone, listening for a controller on
// another machine. One copy runs at a time; it restores workload files that an
// interrupted run left decrypted before it takes any request, shows its log in
// a window and sends the log to the connected controller too.
class ServerApp : public wxApp {
public:
    ServerApp();
    ~ServerApp() override;

    bool OnInit() override;
    int OnExit() override;

    // The folder of the running program, or an empty text (with a log line)
    // when it cannot be found.
    wxString GetAppPath();
    // The same for a given start path: an existing file (relative to the
    // current folder), else the first match on the PATH.
    static wxString FindAppPath(const wxString& startPath);

private:
    // Without BENCHMARK_DIR, a server installed with the package uses the
    // user's own installation (of the quick variant with --quick); false,
    // after telling the user, when it cannot be made.
    bool AdoptUserInstallation();
    // Everything OnInit made, undone in the order that keeps the log safe.
    void TearDown();

    std::unique_ptr<wxSingleInstanceChecker> m_checker;
    ServerFrame* m_frame = nullptr;
    ServerMessage* m_transport = nullptr;  // owned by the harness once handed over
    std::unique_ptr<Harness> m_harness;
    NetLog* m_netLog = nullptr;
};

wxDECLARE_APP(ServerApp);
