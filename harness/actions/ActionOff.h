#pragma once

#include "ActionNormal.h"

// Powers the machine off after its response has gone out.
class ActionOff : public ActionNormal {
public:
    ActionOff(wxEvtHandler* handler, int eventId);

    void DoWork() override;
    void PostWork() override;
};
