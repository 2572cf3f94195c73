#include "ActionSleep.h"

#include "SystemSleep.h"

#include <wx/log.h>

namespace {

constexpr char kMethod[] = "ActionSleep::Sleep";

bool Fail(const char* reason)
{
    if (reason != nullptr)
        wxLogError("%s", reason);
    wxLogError("%s: unable to sleep", kMethod);
    return false;
}

}  // namespace

ActionSleep::ActionSleep(wxEvtHandler* handler, int eventId) : ActionNormal(handler, eventId, MessageIds::kSleep) {}

void ActionSleep::SetRequest(const MessageData& request)
{
    request.GetInt("time", m_time);
}

void ActionSleep::DoWork()
{
    SetStatus(0);
}

void ActionSleep::PostWork()
{
    if (!Sleep())
        SetError(kRefusedPowerStatus, "Unable to sleep: the machine refused to go to sleep");
}

bool ActionSleep::Sleep()
{
    wxLogMessage("%s: now sleeping machine...", kMethod);
    if (!IsSleepS3Supported()) {
        wxLogError("%s: sleep (S3) is not supported on this machine", kMethod);
        return Fail(nullptr);
    }
    // Arming the wake timer, suspending and waiting for the wake-up are one
    // command here: it returns once the machine is awake again.
    if (!SuspendWithWakeTimer(m_time))
        return Fail("Failed to put the machine to sleep");
    KeepDisplayAndSystemOn();
    return true;
}
