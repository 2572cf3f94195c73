#pragma once

#include "ActionNormal.h"

#include <memory>

// Answers the battery state ("percent", "plugged", "battery"). With
// "waitforunplug" it first waits, polling every second, until the machine
// no longer runs on mains power.
class ActionGetPowerState : public ActionNormal {
public:
    static constexpr int kPollTimerId = 1001;
    static constexpr int kPollMs = 1000;

    ActionGetPowerState(wxEvtHandler* handler, int eventId);
    ~ActionGetPowerState() override;

    void SetRequest(const MessageData& request) override;
    void GetResponse(MessageData& response) override;
    bool Run() override;
    // Ends the wait: without it a machine that stays on mains would keep the
    // harness busy for good.
    void Halt() override;
    void DoWork() override;

private:
    void OnTimerDone(wxTimerEvent& event);
    void StopPolling();

    bool m_waitForUnplug = false;
    bool m_present = false;
    bool m_onAcLine = false;
    double m_percent = 0.0;
    std::unique_ptr<wxTimer> m_pollTimer;
    bool m_finished = false;
};
