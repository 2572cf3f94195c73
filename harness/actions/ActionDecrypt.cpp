#include "ActionDecrypt.h"

#include "HarnessState.h"
#include "MessageIds.h"
#include "Paths.h"
#include "WorkloadProtection.h"

ActionDecrypt::ActionDecrypt(wxEvtHandler* handler, int eventId, bool debug)
    : ActionScenarioFiles(handler, eventId, MessageIds::kDecrypt, debug)
{
}

void ActionDecrypt::DoWork()
{
    if (!BeginWork())
        return;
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
