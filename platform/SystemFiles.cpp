#include "SystemFiles.h"

#include <wx/dir.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <fstream>
#include <string>

wxString SystemFiles::Root(const char* variable, const char* fallback)
{
    wxString root;
    if (!wxGetEnv(variable, &root) || root.empty())
        root = fallback;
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

wxArrayString SystemFiles::Names(const wxString& folder, const wxString& prefix)
{
    wxArrayString names;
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
