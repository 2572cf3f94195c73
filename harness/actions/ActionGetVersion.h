#pragma once

#include "ActionNormal.h"

// Answers "version": the harness's version text.
class ActionGetVersion : public ActionNormal {
public:
    ActionGetVersion(wxEvtHandler* handler, int eventId);

    void GetResponse(MessageData& response) override;
    void DoWork() override;
};
