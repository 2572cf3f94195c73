/*
 * Six get and set actions share two bases through member-function pointers. Each concrete class
 * passes its request id and one PowerScheme getter or setter to its base, so all three getters run
 * the same code, as do all three setters. Getters read the current scheme and keep the value for
 * the timeout answer. Setters read the scheme, change that one value and write the whole scheme
 * back.
 */
#include "ActionPowerTimeouts.h"

namespace MI = MessageIds;

ActionGetPowerTimeout::ActionGetPowerTimeout(wxEvtHandler* handler, int eventId, int requestId, Getter getter)
    : ActionNormal(handler, eventId, requestId), m_getter(getter)
{
}

void ActionGetPowerTimeout::GetResponse(MessageData& response)
{
    ActionNormal::GetResponse(response);
    response.SetLong("timeout", m_timeout);
}

void ActionGetPowerTimeout::DoWork()
{
    PowerScheme scheme;
    scheme.Get();
    // The stored pointer selects which of the scheme's time-outs is read from this freshly read
    // scheme.
    m_timeout = static_cast<long>((scheme.*m_getter)());
    SetStatus(0);
}

ActionSetPowerTimeout::ActionSetPowerTimeout(wxEvtHandler* handler, int eventId, int requestId, Setter setter)
    : ActionNormal(handler, eventId, requestId), m_setter(setter)
{
}

void ActionSetPowerTimeout::SetRequest(const MessageData& request)
{
    request.GetInt("timeout", m_timeout);
}

void ActionSetPowerTimeout::DoWork()
{
    PowerScheme scheme;
    // The scheme is read before the change, so Set writes back every other setting as it was and
    // only the selected time-out differs.
    scheme.Get();
    (scheme.*m_setter)(static_cast<std::uint32_t>(m_timeout));
    scheme.Set();
    SetStatus(0);
}

ActionGetPowerSleepTimeout::ActionGetPowerSleepTimeout(wxEvtHandler* handler, int eventId)
    : ActionGetPowerTimeout(handler, eventId, MI::kGetPowerSleepTimeout, &PowerScheme::GetSleepTimeout)
{
}

ActionGetPowerMonitorTimeout::ActionGetPowerMonitorTimeout(wxEvtHandler* handler, int eventId)
    : ActionGetPowerTimeout(handler, eventId, MI::kGetPowerMonitorTimeout, &PowerScheme::GetMonitorTimeout)
{
}

ActionGetPowerDiskTimeout::ActionGetPowerDiskTimeout(wxEvtHandler* handler, int eventId)
    : ActionGetPowerTimeout(handler, eventId, MI::kGetPowerDiskTimeout, &PowerScheme::GetDiskTimeout)
{
}

ActionSetPowerSleepTimeout::ActionSetPowerSleepTimeout(wxEvtHandler* handler, int eventId)
    : ActionSetPowerTimeout(handler, eventId, MI::kSetPowerSleepTimeout, &PowerScheme::SetSleepTimeout)
{
}

ActionSetPowerMonitorTimeout::ActionSetPowerMonitorTimeout(wxEvtHandler* handler, int eventId)
    : ActionSetPowerTimeout(handler, eventId, MI::kSetPowerMonitorTimeout, &PowerScheme::SetMonitorTimeout)
{
}

ActionSetPowerDiskTimeout::ActionSetPowerDiskTimeout(wxEvtHandler* handler, int eventId)
    : ActionSetPowerTimeout(handler, eventId, MI::kSetPowerDiskTimeout, &PowerScheme::SetDiskTimeout)
{
}
