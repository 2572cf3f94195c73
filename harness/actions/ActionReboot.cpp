/*
 * Reboots after its answer has gone: DoWork shows Rebooting and succeeds, and PostWork then forces
 * the reboot. A refused reboot sets kRefusedPowerStatus.
 */
#include "ActionReboot.h"

#include "SystemPower.h"

#include <wx/log.h>

ActionReboot::ActionReboot(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageIds::kReboot)
{
}

void ActionReboot::SetRequest(const MessageData& request)
{
    request.GetBool("noreboot", m_noReboot);
    request.GetBool("debug", m_debugRequest);
}

void ActionReboot::DoWork()
{
    SendStatusText("Rebooting");
    SetStatus(0);
}

void ActionReboot::PostWork()
{
    // Only both flags together skip the reboot; either one alone still reboots.
    if (m_noReboot && m_debugRequest) {
        wxLogMessage("%s: bypass reboot...", "ActionReboot::PostWork");
        return;
    }
    wxLogMessage("%s: now rebooting machine...", "ActionReboot::PostWork");
    if (!ForceReboot()) {
        wxLogError("ActionReboot::PostWork: Unable to reboot");
        SetError(kRefusedPowerStatus, "Unable to reboot: the machine refused the reboot command");
    }
}
