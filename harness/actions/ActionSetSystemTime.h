#pragma once

#include "ActionNormal.h"
#include "SystemClock.h"

// Sets the system clock (UTC) from the request's eight fields; status 0 on
// success, 1 on failure.
class ActionSetSystemTime : public ActionNormal {
public:
    using ClockSetter = bool (*)(const SystemTimeFields&);

    ActionSetSystemTime(wxEvtHandler* handler, int eventId);

    void SetRequest(const MessageData& request) override;
    void DoWork() override;

    const SystemTimeFields& GetFields() const { return m_fields; }

    // Puts setter in place of the real clock (nullptr: the real clock again)
    // and returns the one used before; tests must never move the clock.
    static ClockSetter ReplaceClockSetter(ClockSetter setter);

private:
    SystemTimeFields m_fields;
};
