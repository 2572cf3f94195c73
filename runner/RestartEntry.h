#pragma once

#include <wx/string.h>

// What makes the runner start again at the next logon while a run is in
// progress: the value "StartTarvik" under the machine's Run key (kept for the
// tools that read it) and an XDG autostart entry, which is what a Linux
// desktop session actually starts. The autostart entry carries the
// installation folder, because a session started at logon does not inherit
// the environment the runner was started from.
//
// Several installations can each have a run waiting for the logon: the entry
// goes to the usual autostart file unless another installation's entry holds
// it, and then to a file named after this installation's folder. Nothing of
// another installation's entry is ever replaced or removed.
class RestartEntry {
public:
    static const wxString kRunKey;
    static const wxString kValueName;

    // executable: the runner's full path; installation: BENCHMARK_DIR.
    RestartEntry(const wxString& executable, const wxString& installation);

    bool Set() const;
    // Removes this installation's entry (true: nothing of it is left).
    bool Remove() const;
    // Whether an entry of any installation is in place.
    bool Exists() const;
    // Whether an entry in place starts this runner on this installation: told
    // by the autostart entries' commands, or, with none, by the Run value
    // naming this runner.
    bool BelongsHere() const;

    // $XDG_CONFIG_HOME/autostart/tarvik2014.desktop (~/.config when unset).
    static wxString AutostartFile();
    // The file this installation's entry goes to when another installation's
    // entry holds AutostartFile(): the same folder, named after the folder.
    wxString OwnAutostartFile() const;
    // The desktop entry's Exec line for the executable and installation.
    wxString ExecLine() const;
    // One argument quoted as the desktop entry format asks for the Exec key.
    static wxString QuoteExecArgument(const wxString& argument);

private:
    // Whether the autostart file exists and starts this runner here.
    bool IsOurs(const wxString& file) const;
    // Whether the usual autostart file holds another installation's entry.
    bool IsTakenByAnother() const;
    bool RemoveRunValue() const;

    wxString m_executable;
    wxString m_installation;
};
