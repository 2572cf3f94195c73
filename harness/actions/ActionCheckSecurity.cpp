/*
 * Runs the scenario's integrity check once BeginWork has succeeded. The integrity status text is
 * shown first. In normal mode VerifyHashes checks the hash list, and any failure ends the action
 * with 1010. In debug mode the check is only logged as skipped and the action succeeds.
 */
#include "ActionCheckSecurity.h"

#include "MessageIds.h"
#include "WorkloadProtection.h"

#include <wx/log.h>

ActionCheckSecurity::ActionCheckSecurity(wxEvtHandler* handler, int eventId, bool debug)
    : ActionScenarioFiles(handler, eventId, MessageIds::kCheckSecurity, debug)
{
}

void ActionCheckSecurity::DoWork()
{
    constexpr char kMethod[] = "ActionCheckSecurity::DoWork";
    if (!BeginWork())
        return;
    SendStatusText(IntegrityCheckText(true));
    if (m_debug) {
        wxLogVerbose("%s: skipping security check on %s scenario since running in debug mode", kMethod,
                     m_scenario->GetName());
    } else {
        wxLogMessage("%s: performing security check on %s scenario", kMethod, m_scenario->GetName());
        if (!VerifyHashes(*m_scenario)) {
            SetError(1010, "Security check failed while hashing files");
            return;
        }
    }
    SetStatus(0);
}
