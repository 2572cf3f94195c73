/*
 * Answers the sleep questions from sysfs and from external commands. IsSleepS3Supported scans the
 * kernel's list of power states, SuspendWithWakeTimer builds a command line and blocks in
 * RunProgramAndWait until the machine is awake again, and KeepDisplayAndSystemOn only logs.
 */
#include "SystemSleep.h"

#include "ProgramRun.h"

#include <wx/log.h>
#include <wx/utils.h>

#include <fstream>
#include <sstream>
#include <string>

bool IsSleepS3Supported()
{
    wxString root;
    if (!wxGetEnv("BENCHMARK_SYSFS_ROOT", &root) || root.empty())
        root = "/sys";
    std::ifstream in((root + "/power/state").fn_str());
    std::string state;
    // The file holds words separated by blanks, such as "freeze mem disk". A missing file yields
    // no word, and so false.
    while (in >> state) {
        if (state == "mem")
            return true;
    }
    return false;
}

bool SuspendWithWakeTimer(int seconds)
{
    wxString setting;
    std::vector<wxString> command;
    if (wxGetEnv("BENCHMARK_SUSPEND_COMMAND", &setting) && !setting.empty())
        command = SplitCommandSetting(setting);
    else
        command = {"rtcwake", "-m", "mem", "-s"};
    // The seconds always come last: with the default, 30 gives "rtcwake -m mem -s 30".
    command.push_back(wxString::Format("%d", seconds));
    wxLogVerbose("%s: running '%s' with %d seconds", "SuspendWithWakeTimer", command.front(), seconds);
    const ProgramResult result = RunProgramAndWait(command);
    return result.started && result.exitCode == 0;
}

void KeepDisplayAndSystemOn()
{
    wxLogVerbose("%s: display and system required", "KeepDisplayAndSystemOn");
}
