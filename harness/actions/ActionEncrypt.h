#pragma once

#include "ActionScenarioFiles.h"

// Puts the encrypted files of a scenario back from their ".enc" copies and
// removes the harness state file.
class ActionEncrypt : public ActionScenarioFiles {
public:
    ActionEncrypt(wxEvtHandler* handler, int eventId, bool debug);

    void DoWork() override;
};
