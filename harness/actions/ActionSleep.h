#pragma once

#include "ActionNormal.h"

// Suspends the machine after its response has gone out and wakes it "time"
// seconds later by a timer.
class ActionSleep : public ActionNormal {
public:
    ActionSleep(wxEvtHandler* handler, int eventId);

    void SetRequest(const MessageData& request) override;
    void DoWork() override;
    void PostWork() override;

    // Suspends and returns after the wake-up; false (logged) when the
    // machine cannot or did not sleep.
    bool Sleep();

private:
    int m_time = 0;
};
