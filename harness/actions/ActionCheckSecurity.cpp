#include "ActionCheckSecurity.h"

#include "MessageIds.h"
#include "UserInput.h"
#include "WorkloadProtection.h"

#include <wx/log.h>

ActionCheckSecurity::ActionCheckSecurity(wxEvtHandler* handler, int eventId, bool debug)
    : ActionNormal(handler, eventId, MessageIds::kCheckSecurity)
{
    m_debug = debug;
    StartStatusAnimation(IntegrityCheckText(false));
}

void ActionCheckSecurity::SetRequest(const MessageData& request)
{
    m_scenario.reset();
    m_scenario = LoadRequestScenario(request, m_debug);
}

void ActionCheckSecurity::GetResponse(MessageData& response)
{
    response.SetInt("status", GetStatus());
    const wxString errorText = GetErrorText();
    if (!errorText.empty())
        response.SetString("errormessage", errorText);
}

void ActionCheckSecurity::DoWork()
{
    constexpr char kMethod[] = "ActionCheckSecurity::DoWork";
    SetUserInputBlocked(true);
    if (!m_scenario) {
        SetError(1002, "Failed to load scenario");
        return;
    }
    SendScenarioName(m_scenario->GetName());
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
