#include "ActionDecrypt.h"

#include "HarnessState.h"
#include "MessageIds.h"
#include "Paths.h"
#include "UserInput.h"
#include "WorkloadProtection.h"

ActionDecrypt::ActionDecrypt(wxEvtHandler* handler, int eventId, bool debug)
    : ActionNormal(handler, eventId, MessageIds::kDecrypt)
{
    m_debug = debug;
    StartStatusAnimation(IntegrityCheckText(false));
}

void ActionDecrypt::SetRequest(const MessageData& request)
{
    m_scenario.reset();
    m_scenario = LoadRequestScenario(request, m_debug);
}

void ActionDecrypt::GetResponse(MessageData& response)
{
    response.SetInt("status", GetStatus());
    const wxString errorText = GetErrorText();
    if (!errorText.empty())
        response.SetString("errormessage", errorText);
}

void ActionDecrypt::DoWork()
{
    SetUserInputBlocked(true);
    if (!m_scenario) {
        SetError(1002, "Failed to load scenario");
        return;
    }
    SendScenarioName(m_scenario->GetName());
    const std::vector<wxString>& paths = m_scenario->GetEncryptList();
    if (!DecryptFiles(paths)) {
        SetError(1011, "Failed while decrypting files");
        return;
    }
    HarnessState state;
    state.SetEncryptList(paths);
    if (!state.Save(ExpandPath(HarnessState::GetDefaultFileName()))) {
        // Without the record a crash would leave the files decrypted for good.
        RestoreFiles(paths);
        SetError(1013, "Failed to save state file");
        return;
    }
    SetStatus(0);
}
