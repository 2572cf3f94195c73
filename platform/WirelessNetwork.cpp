/*
 * Finds wireless interfaces by scanning sysfs, and checks whether a host is reachable by running
 * ping through RunProgramAndWait. Reachability is judged by ping's output text, not by its exit
 * code.
 */
#include "WirelessNetwork.h"

#include "ProgramRun.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <arpa/inet.h>

std::vector<wxString> ListWirelessInterfaces()
{
    wxString root;
    if (!wxGetEnv("BENCHMARK_SYSFS_ROOT", &root) || root.empty())
        root = "/sys";
    const wxString folder = root + "/class/net";
    std::vector<wxString> names;
    wxDir interfaces;
    if (!wxDir::Exists(folder) || !interfaces.Open(folder))
        return names;
    wxString name;
    for (bool found = interfaces.GetFirst(&name, wxEmptyString, wxDIR_DIRS | wxDIR_HIDDEN); found;
         found = interfaces.GetNext(&name)) {
        // The wireless subfolder marks the interface; any interface without it is skipped.
        if (wxFileName::DirExists(folder + "/" + name + "/wireless"))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool PingAnswers(const wxString& host)
{
    // Only an address goes on the command line: a text that starts with "-"
    // would otherwise be read as an option.
    const std::string text(host.utf8_str());
    unsigned char address[16];
    if (inet_pton(AF_INET, text.c_str(), address) != 1 && inet_pton(AF_INET6, text.c_str(), address) != 1) {
        wxLogError("%s: \"%s\" is not an address", "PingAnswers", host);
        return false;
    }
    const ProgramResult result = RunProgramAndWait({"ping", "-c", "1", "-W", "2", host}, true);
    wxLogVerbose("%s: %s", "PingAnswers", result.output);
    return result.started && result.output.Contains("bytes from");
}
