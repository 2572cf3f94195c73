#pragma once

#include "ActionScenarioFiles.h"

// Compares the SHA-1 digests of the files a scenario's hash list names with
// the digests in the scenario (skipped in debug mode).
class ActionCheckSecurity : public ActionScenarioFiles {
public:
    ActionCheckSecurity(wxEvtHandler* handler, int eventId, bool debug);

    void DoWork() override;
};
