/*
 * Makes the runner start again at logon through a Run value in RegistryStore and an XDG desktop
 * entry. Set writes both. Remove deletes only files whose Exec line IsOurs matches against
 * ExecLine. Exists and BelongsHere read the same places to tell whether a restart is pending and
 * whose it is.
 */
#include "RestartEntry.h"

#include "AtomicFile.h"
#include "CryptoHelpers.h"
#include "RegistryStore.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/textfile.h>
#include <wx/utils.h>

const wxString RestartEntry::kRunKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wxString RestartEntry::kValueName = "StartTarvik";

RestartEntry::RestartEntry(const wxString& executable, const wxString& installation)
    : m_executable(executable)
    , m_installation(installation)
{
}

wxString RestartEntry::AutostartFile()
{
    wxString config;
    // An empty XDG_CONFIG_HOME is treated as unset, so the autostart path is never placed at the
    // filesystem root.
    if (!wxGetEnv("XDG_CONFIG_HOME", &config) || config.empty())
        config = wxGetHomeDir() + "/.config";
    return config + "/autostart/tarvik2014.desktop";
}

wxString RestartEntry::QuoteExecArgument(const wxString& argument)
{
    // Reserved characters force quoting; inside quotes '"', '`', '$' and '\'
    // are escaped with a backslash. '%' starts a field code everywhere and is
    // doubled.
    static const wxString reserved = " \t\n\"'\\><~|&;$*?#()`";
    bool needsQuotes = argument.empty();
    wxString escaped;
    for (wxUniChar c : argument) {
        if (reserved.Find(c) != wxNOT_FOUND)
            needsQuotes = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            escaped += '\\';
        escaped += c;
        if (c == '%')
            escaped += '%';
    }
    // The desktop entry format's own escape level doubles every backslash
    // once more when the string is read from the file.
    escaped.Replace("\\", "\\\\");
    // Examples: "/opt/my app/run" is wrapped in quotes, "50%" becomes "50%%", and one backslash in
    // the argument ends up as four in the file.
    return needsQuotes ? "\"" + escaped + "\"" : escaped;
}

wxString RestartEntry::ExecLine() const
{
    return "env " + QuoteExecArgument("BENCHMARK_DIR=" + m_installation) + " " + QuoteExecArgument(m_executable);
}

wxString RestartEntry::OwnAutostartFile() const
{
    // The first 12 hex digits of the SHA-1 of the installation path give each installation a
    // stable file name in the same folder.
    return wxFileName(AutostartFile()).GetPath() + "/tarvik2014-" + Sha1Hex(m_installation).Left(12).Lower()
           + ".desktop";
}

bool RestartEntry::IsOurs(const wxString& file) const
{
    wxTextFile entry(file);
    if (!wxFileExists(file) || !entry.Open(wxConvUTF8))
        return false;
    wxString exec;
    for (size_t i = 0; i < entry.GetLineCount(); ++i) {
        // Only the first Exec line is judged. It must equal this installation's ExecLine exactly,
        // so the same runner on another folder does not count.
        if (entry[i].StartsWith("Exec=", &exec))
            return exec == ExecLine();
    }
    return false;
}

bool RestartEntry::IsTakenByAnother() const
{
    return wxFileExists(AutostartFile()) && !IsOurs(AutostartFile());
}

bool RestartEntry::Set() const
{
    RegistryStore registry;
    wxString value;
    bool registered = true;
    // The Run value is written when it is absent, already names this runner, or the usual
    // autostart file is free or ours. It is left alone only when it names another executable while
    // another installation holds the autostart file.
    if (!registry.ReadText(kRunKey, kValueName, value) || value == m_executable || !IsTakenByAnother())
        registered = registry.CreateKey(kRunKey) && registry.WriteText(kRunKey, kValueName, m_executable);

    // Checked again after the registry step; the per-installation name is used only when another
    // entry holds the usual file.
    const wxFileName file(IsTakenByAnother() ? OwnAutostartFile() : AutostartFile());
    if (!wxFileName::Mkdir(file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return false;
    const wxString entry = "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=Tarvik 2014\n"
                           "Comment=Continues the benchmark run after a restart\n"
                           "Exec=" + ExecLine() + "\n"
                           "Terminal=false\n"
                           "X-GNOME-Autostart-enabled=true\n";
    const wxScopedCharBuffer bytes = entry.utf8_str();
    // Success needs both the file write and the registry step, so a failed Run value reports false
    // even with the file in place.
    return AtomicFile::WriteWhole(file.GetFullPath(), std::string_view(bytes.data(), bytes.length())) && registered;
}

bool RestartEntry::RemoveRunValue() const
{
    // The value only names the executable, which installations may share; it
    // stays while another installation's entry is waiting.
    RegistryStore registry;
    wxString value;
    if (!registry.ReadText(kRunKey, kValueName, value) || value != m_executable || wxFileExists(AutostartFile()))
        return true;
    return registry.DeleteValue(kRunKey, kValueName);
}

bool RestartEntry::Remove() const
{
    bool removed = true;
    // Both places are tried because Set may have used either; files not recognised as ours stay
    // untouched.
    for (const wxString& file : {AutostartFile(), OwnAutostartFile()}) {
        if (IsOurs(file) && !wxRemoveFile(file))
            removed = false;
    }
    return RemoveRunValue() && removed;
}

bool RestartEntry::Exists() const
{
    RegistryStore registry;
    wxString value;
    return registry.ReadText(kRunKey, kValueName, value) || wxFileExists(AutostartFile())
           || wxFileExists(OwnAutostartFile());
}

bool RestartEntry::BelongsHere() const
{
    if (IsOurs(AutostartFile()) || IsOurs(OwnAutostartFile()))
        return true;
    // Another installation's autostart file means the pending entry is not this one, even if the
    // Run value names this runner.
    if (wxFileExists(AutostartFile()) || wxFileExists(OwnAutostartFile()))
        return false;
    RegistryStore registry;
    wxString value;
    return registry.ReadText(kRunKey, kValueName, value) && value == m_executable;
}
