#pragma once

#include "ActionThread.h"

// An idle period: input is blocked and the status line says "Idle"; the
// controller times the period. Answers the request's values.
class ActionIdle : public ActionThread {
public:
    ActionIdle(wxEvtHandler* handler, int eventId);

    void SetRequest(const MessageData& request) override;
    void GetResponse(MessageData& response) override;
    void DoWork() override;

private:
    int m_waitTime = 0;
    int m_measureTime = 0;
};
