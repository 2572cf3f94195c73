#include "ActionDecrypt.h"

#include "HarnessState.h"
#include "MessageIds.h"
#include "Paths.h"
#include "WorkloadProtection.h"

#include <wx/filefn.h>

ActionDecrypt::ActionDecrypt(wxEvtHandler* handler, int eventId, bool debug)
    : ActionScenarioFiles(handler, eventId, MessageIds::kDecrypt, debug)
{
}

void ActionDecrypt::DoWork()
{
    if (!BeginWork())
        return;
    const std::vector<wxString>& paths = m_scenario->GetEncryptList();
    // The record comes first: a run killed while the files are decrypted
    // must leave a list of them for the next start to put back. Restoring a
    // listed file that was never decrypted does no harm.
    const wxString stateFile = ExpandPath(HarnessState::GetDefaultFileName());
    HarnessState state;
    state.SetEncryptList(paths);
    if (!state.Save(stateFile)) {
        SetError(1013, "Failed to save state file");
        return;
    }
    if (!DecryptFiles(paths)) {
        // Every file is back as installed; the record has nothing to do.
        wxRemoveFile(stateFile);
        SetError(1011, "Failed while decrypting files");
        return;
    }
    SetStatus(0);
}
