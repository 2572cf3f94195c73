#include "SystemPower.h"

#include <wx/log.h>
#include <wx/utils.h>

namespace {

bool RunPowerCommand(const char* variable, const char* fallback)
{
    wxString command;
    if (!wxGetEnv(variable, &command) || command.empty())
        command = fallback;
    wxLogVerbose("%s: running '%s'", "RunPowerCommand", command);
    // Run directly, not through a shell: the setting names a program and its
    // arguments, nothing more.
    const long exitCode = wxExecute(command, wxEXEC_SYNC);
    if (exitCode != 0) {
        wxLogError("%s: '%s' failed (%ld)", "RunPowerCommand", command, exitCode);
        return false;
    }
    return true;
}

}  // namespace

bool ForceReboot()
{
    return RunPowerCommand("BENCHMARK_REBOOT_COMMAND", "systemctl reboot --force");
}

bool ForcePowerOff()
{
    return RunPowerCommand("BENCHMARK_POWEROFF_COMMAND", "systemctl poweroff --force");
}
