/*
 * Shared start of the actions that work on a scenario's files. SetRequest loads the scenario, a
 * derived action calls BeginWork before its own work, and GetResponse reports the status and any
 * error text.
 */
#include "ActionScenarioFiles.h"

#include "UserInput.h"
#include "WorkloadProtection.h"

ActionScenarioFiles::ActionScenarioFiles(wxEvtHandler* handler, int eventId, int requestId, bool debug)
    : ActionNormal(handler, eventId, requestId)
{
    m_debug = debug;
    StartStatusAnimation(IntegrityCheckText(false));
}

void ActionScenarioFiles::SetRequest(const MessageData& request)
{
    m_scenario.reset();
    // A failed load leaves m_scenario null, which BeginWork turns into error 1002.
    m_scenario = LoadRequestScenario(request, m_debug);
}

void ActionScenarioFiles::GetResponse(MessageData& response)
{
    response.SetInt("status", GetStatus());
    const wxString errorText = GetErrorText();
    if (!errorText.empty())
        response.SetString("errormessage", errorText);
}

bool ActionScenarioFiles::BeginWork()
{
    SetUserInputBlocked(true);
    if (!m_scenario) {
        SetError(1002, "Failed to load scenario");
        return false;
    }
    SendScenarioName(m_scenario->GetName());
    return true;
}
