#pragma once

#include "ActionThread.h"

// Times the fixed machine-speed probe on a worker thread and answers
// "seconds" (the probe's time) and "verified" (its work gave the known
// result; without that the time means nothing and is -1).
class ActionSpeedProbe : public ActionThread {
public:
    ActionSpeedProbe(wxEvtHandler* handler, int eventId);

    void GetResponse(MessageData& response) override;
    void DoWork() override;

private:
    double m_seconds = -1.0;
    bool m_verified = false;
};
