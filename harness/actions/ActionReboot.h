#pragma once

#include "ActionNormal.h"

// Reboots the machine after its response has gone out: the work only reports
// success, the reboot itself is the post-work. With both "noreboot" and
// "debug" set the reboot is skipped, so a run can be tried without restarts.
class ActionReboot : public ActionNormal {
public:
    ActionReboot(wxEvtHandler* handler, int eventId);

    void SetRequest(const MessageData& request) override;
    void DoWork() override;
    void PostWork() override;

private:
    bool m_noReboot = false;
    bool m_debugRequest = false;
};
