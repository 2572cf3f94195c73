/*
 * Answers success first and powers off only in PostWork; if the power-off call reports failure,
 * the status becomes kRefusedPowerStatus with a text.
 */
#include "ActionOff.h"

#include "SystemPower.h"

#include <wx/log.h>

ActionOff::ActionOff(wxEvtHandler* handler, int eventId) : ActionNormal(handler, eventId, MessageIds::kPowerOff) {}

void ActionOff::DoWork()
{
    SetStatus(0);
}

void ActionOff::PostWork()
{
    wxLogMessage("%s: now turn off the machine...", "ActionOff::PostWork");
    if (!ForcePowerOff()) {
        wxLogError("ActionOff::PostWork: Unable to turn off machine");
        SetError(kRefusedPowerStatus, "Unable to turn off machine: the machine refused the power-off command");
    }
}
