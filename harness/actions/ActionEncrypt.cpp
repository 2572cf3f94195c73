#include "ActionEncrypt.h"

#include "HarnessState.h"
#include "MessageIds.h"
#include "Paths.h"
#include "UserInput.h"
#include "WorkloadProtection.h"

#include <wx/filefn.h>

ActionEncrypt::ActionEncrypt(wxEvtHandler* handler, int eventId, bool debug)
    : ActionNormal(handler, eventId, MessageIds::kEncrypt)
{
    m_debug = debug;
    StartStatusAnimation(IntegrityCheckText(false));
}

void ActionEncrypt::SetRequest(const MessageData& request)
{
    m_scenario.reset();
    m_scenario = LoadRequestScenario(request, m_debug);
}

void ActionEncrypt::GetResponse(MessageData& response)
{
    response.SetInt("status", GetStatus());
    const wxString errorText = GetErrorText();
    if (!errorText.empty())
        response.SetString("errormessage", errorText);
}

void ActionEncrypt::DoWork()
{
    SetUserInputBlocked(true);
    if (!m_scenario) {
        SetError(1002, "Failed to load scenario");
        return;
    }
    SendScenarioName(m_scenario->GetName());
    if (!RestoreFiles(m_scenario->GetEncryptList())) {
        SetError(1012, "Failed while encrypting files");
        return;
    }
    const wxString stateFile = ExpandPath(HarnessState::GetDefaultFileName());
    if (wxFileExists(stateFile) && !wxRemoveFile(stateFile)) {
        SetError(1014, "Failed to remove state file");
        return;
    }
    SetStatus(0);
}
