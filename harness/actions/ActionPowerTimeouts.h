#pragma once

#include "ActionNormal.h"
#include "PowerScheme.h"

#include <cstdint>

// The six actions that read or change one mains-power time-out of the active
// power scheme: each reads the scheme, and either answers the time-out in
// seconds ("timeout") or sets it from the request and writes the scheme back.
class ActionGetPowerTimeout : public ActionNormal {
public:
    using Getter = std::uint32_t (PowerScheme::*)() const;

    ActionGetPowerTimeout(wxEvtHandler* handler, int eventId, int requestId, Getter getter);

    void GetResponse(MessageData& response) override;
    void DoWork() override;

private:
    Getter m_getter;
    long m_timeout = 0;
};

class ActionSetPowerTimeout : public ActionNormal {
public:
    using Setter = void (PowerScheme::*)(std::uint32_t);

    ActionSetPowerTimeout(wxEvtHandler* handler, int eventId, int requestId, Setter setter);

    void SetRequest(const MessageData& request) override;
    void DoWork() override;

private:
    Setter m_setter;
    int m_timeout = 0;
};

class ActionGetPowerSleepTimeout : public ActionGetPowerTimeout {
public:
    ActionGetPowerSleepTimeout(wxEvtHandler* handler, int eventId);
};

class ActionGetPowerMonitorTimeout : public ActionGetPowerTimeout {
public:
    ActionGetPowerMonitorTimeout(wxEvtHandler* handler, int eventId);
};

class ActionGetPowerDiskTimeout : public ActionGetPowerTimeout {
public:
    ActionGetPowerDiskTimeout(wxEvtHandler* handler, int eventId);
};

class ActionSetPowerSleepTimeout : public ActionSetPowerTimeout {
public:
    ActionSetPowerSleepTimeout(wxEvtHandler* handler, int eventId);
};

class ActionSetPowerMonitorTimeout : public ActionSetPowerTimeout {
public:
    ActionSetPowerMonitorTimeout(wxEvtHandler* handler, int eventId);
};

class ActionSetPowerDiskTimeout : public ActionSetPowerTimeout {
public:
    ActionSetPowerDiskTimeout(wxEvtHandler* handler, int eventId);
};
