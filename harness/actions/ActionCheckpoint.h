#pragma once

#include "ActionNormal.h"

// A synchronisation point for the controller: answers success at once.
class ActionCheckpoint : public ActionNormal {
public:
    ActionCheckpoint(wxEvtHandler* handler, int eventId);

    void DoWork() override;
};
