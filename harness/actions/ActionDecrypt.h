#pragma once

#include "ActionScenarioFiles.h"

// Decrypts the files of a scenario's encrypt list for the run and records
// them in the harness state file, so that they are put back even if the run
// ends abnormally.
class ActionDecrypt : public ActionScenarioFiles {
public:
    ActionDecrypt(wxEvtHandler* handler, int eventId, bool debug);

    void DoWork() override;
};
