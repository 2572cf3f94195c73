#pragma once

#include <wx/string.h>

// What makes the runner start again at the next logon while a run is in
// progress: the value "StartTarvik" under the machine's Run key (kept for the
// tools that read it) and an XDG autostart entry, which is what a Linux
// desktop session actually starts. The autostart entry carries the
// installation folder, because a session started at logon does not inherit
// the environment the runner was started from.
class RestartEntry {
public:
    static const wxString kRunKey;
    static const wxString kValueName;

    // executable: the runner's full path; installation: BENCHMARK_DIR.
    RestartEntry(const wxString& executable, const wxString& installation);

    bool Set() const;
    bool Remove() const;
    // Whether either half is still in place.
    bool Exists() const;

    // $XDG_CONFIG_HOME/autostart/tarvik2014.desktop (~/.config when unset).
    static wxString AutostartFile();
    // The desktop entry's Exec line for the executable and installation.
    wxString ExecLine() const;
    // One argument quoted as the desktop entry format asks for the Exec key.
    static wxString QuoteExecArgument(const wxString& argument);

private:
    wxString m_executable;
    wxString m_installation;
};
