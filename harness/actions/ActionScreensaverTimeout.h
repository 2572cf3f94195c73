#pragma once

#include "ActionNormal.h"

// Reads the screen-saver time-out in seconds and answers it as "timeout".
class ActionGetScreensaverTimeout : public ActionNormal {
public:
    ActionGetScreensaverTimeout(wxEvtHandler* handler, int eventId);

    void GetResponse(MessageData& response) override;
    void DoWork() override;

private:
    int m_timeout = 0;
};

// Sets the screen-saver time-out to the request's "timeout" seconds.
class ActionSetScreensaverTimeout : public ActionNormal {
public:
    ActionSetScreensaverTimeout(wxEvtHandler* handler, int eventId);

    void SetRequest(const MessageData& request) override;
    void DoWork() override;

private:
    int m_timeout = 0;
};
