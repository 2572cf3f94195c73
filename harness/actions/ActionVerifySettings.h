#pragma once

#include "ActionNormal.h"

// Checks that the screen still has the resolution the run started with:
// status 0 when it has, 1015 when not, 1031 when it cannot be read.
class ActionVerifySettings : public ActionNormal {
public:
    ActionVerifySettings(wxEvtHandler* handler, int eventId);

    void SetRequest(const MessageData& request) override;
    void DoWork() override;

    // Tries when the width reads 0, and the wait before each retry.
    static constexpr int kRetries = 10;
    void SetRetryWaitMs(int ms) { m_retryWaitMs = ms; }

private:
    long m_originalWidth = 0;
    long m_originalHeight = 0;
    bool m_noSysInfo = false;
    int m_retryWaitMs = 2000;
};
