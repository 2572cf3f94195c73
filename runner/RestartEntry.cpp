#include "RestartEntry.h"

#include "AtomicFile.h"
#include "RegistryStore.h"

#include <wx/filefn.h>
#include <wx/filename.h>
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
    return needsQuotes ? "\"" + escaped + "\"" : escaped;
}

wxString RestartEntry::ExecLine() const
{
    return "env " + QuoteExecArgument("BENCHMARK_DIR=" + m_installation) + " " + QuoteExecArgument(m_executable);
}

bool RestartEntry::Set() const
{
    RegistryStore registry;
    const bool registered = registry.CreateKey(kRunKey) && registry.WriteText(kRunKey, kValueName, m_executable);

    const wxFileName file(AutostartFile());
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
    return AtomicFile::WriteWhole(file.GetFullPath(), std::string_view(bytes.data(), bytes.length())) && registered;
}

bool RestartEntry::Remove() const
{
    RegistryStore registry;
    wxString value;
    bool removed = true;
    if (registry.ReadText(kRunKey, kValueName, value))
        removed = registry.DeleteValue(kRunKey, kValueName);
    const wxString file = AutostartFile();
    if (wxFileExists(file) && !wxRemoveFile(file))
        removed = false;
    return removed;
}

bool RestartEntry::Exists() const
{
    RegistryStore registry;
    wxString value;
    return registry.ReadText(kRunKey, kValueName, value) || wxFileExists(AutostartFile());
}
