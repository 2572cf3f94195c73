/*
 * Builds paths below the sysfs and procfs roots, which environment variables can move elsewhere,
 * and reads or lists the files there; a missing file or folder gives an empty result.
 */
#include "SystemFiles.h"

#include <wx/dir.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>

wxString SystemFiles::Root(const char* variable, const char* fallback)
{
    wxString root;
    if (!wxGetEnv(variable, &root) || root.empty())
        root = fallback;
    // Trailing slashes are dropped so that joining with "/" gives one separator, so "/sys/"
    // becomes "/sys"; the length check keeps a lone "/" as it is.
    while (root.length() > 1 && root.EndsWith("/"))
        root.RemoveLast();
    return root;
}

wxString SystemFiles::Sys(const wxString& relative)
{
    return Root("BENCHMARK_SYSFS_ROOT", "/sys") + "/" + relative;
}

wxString SystemFiles::Proc(const wxString& relative)
{
    return Root("BENCHMARK_PROCFS_ROOT", "/proc") + "/" + relative;
}

wxString SystemFiles::FirstLine(const wxString& path)
{
    std::ifstream in(path.fn_str());
    std::string line;
    if (!in || !std::getline(in, line))
        return wxString();
    return wxString::FromUTF8(line.c_str()).Trim(true).Trim(false);
}

std::string SystemFiles::Text(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::string text;
    char buffer[4096];
    // Reads until read returns 0 at the end of the file or -1 on an error; an error partway
    // through keeps what was read so far.
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(fd);
    return text;
}

wxArrayString SystemFiles::Names(const wxString& folder, const wxString& prefix)
{
    wxArrayString names;
    // Keeps wxWidgets' own error messages quiet while the folder is checked and listed.
    wxLogNull quiet;
    if (!wxDir::Exists(folder))
        return names;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return names;
    wxString name;
    for (bool found = dir.GetFirst(&name, prefix + "*"); found; found = dir.GetNext(&name))
        names.Add(name);
    names.Sort();
    return names;
}
