/*
 * Restores the encrypt-list files and only then deletes the state file that ActionDecrypt writes,
 * so a failed restore keeps that record.
 */
#include "ActionEncrypt.h"

#include "HarnessState.h"
#include "MessageIds.h"
#include "Paths.h"
#include "WorkloadProtection.h"

#include <wx/filefn.h>

ActionEncrypt::ActionEncrypt(wxEvtHandler* handler, int eventId, bool debug)
    : ActionScenarioFiles(handler, eventId, MessageIds::kEncrypt, debug)
{
}

void ActionEncrypt::DoWork()
{
    if (!BeginWork())
        return;
    if (!RestoreFiles(m_scenario->GetEncryptList())) {
        SetError(1012, "Failed while encrypting files");
        return;
    }
    const wxString stateFile = ExpandPath(HarnessState::GetDefaultFileName());
    // A missing state file is fine; only one that exists and cannot be removed fails with 1014.
    if (wxFileExists(stateFile) && !wxRemoveFile(stateFile)) {
        SetError(1014, "Failed to remove state file");
        return;
    }
    SetStatus(0);
}
