/*
 * Lists DVB tuner names. It reads the adapter entries in the dev root's dvb folder, then the
 * product or model file of each adapter's first frontend device in sysfs.
 */
#include "DvbTuners.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

wxString Root(const char* variable, const char* fallback)
{
    wxString root;
    if (!wxGetEnv(variable, &root) || root.empty())
        root = fallback;
    return root;
}

wxString FirstLine(const wxString& path)
{
    std::ifstream in(path.fn_str());
    std::string line;
    if (!in || !std::getline(in, line))
        return wxString();
    // Only the first line counts, trimmed at both ends; a missing or empty file gives an empty
    // name.
    return wxString::FromUTF8(line.c_str()).Trim(true).Trim(false);
}

} // namespace

std::vector<wxString> DvbTuners::Names()
{
    std::vector<wxString> names;
    const wxString folder = Root("BENCHMARK_DEV_ROOT", "/dev") + "/dvb";
    wxDir dvb;
    if (!wxDir::Exists(folder) || !dvb.Open(folder))
        return names;
    std::vector<wxString> adapters;
    wxString entry;
    for (bool more = dvb.GetFirst(&entry, "adapter*"); more; more = dvb.GetNext(&entry))
        adapters.push_back(entry);
    // Sorted as text, so "adapter10" comes before "adapter2".
    std::sort(adapters.begin(), adapters.end());
    for (const wxString& adapter : adapters) {
        // Mid(7) drops the seven characters of "adapter", so "adapter0" gives "0", which names the
        // sysfs entry dvb0.frontend0.
        const wxString number = adapter.Mid(7);
        const wxString device = Root("BENCHMARK_SYSFS_ROOT", "/sys") + "/class/dvb/dvb" + number + ".frontend0/device";
        wxString name = FirstLine(device + "/product");
        if (name.empty())
            name = FirstLine(device + "/model");
        names.push_back(name);
    }
    return names;
}
