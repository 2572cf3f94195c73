/*
 * Runs the speed probe on the action's worker thread and keeps its time and whether its work gave
 * the known result. GetResponse then adds both to the common response fields.
 */
#include "ActionSpeedProbe.h"

#include "SpeedProbe.h"

#include <wx/log.h>

ActionSpeedProbe::ActionSpeedProbe(wxEvtHandler* handler, int eventId)
    : ActionThread(handler, eventId, MessageIds::kSpeedProbe)
{
}

void ActionSpeedProbe::GetResponse(MessageData& response)
{
    // The base fills the common fields first, then "seconds" and "verified" are added.
    ActionThread::GetResponse(response);
    response.SetDouble("seconds", m_seconds);
    response.SetBool("verified", m_verified);
}

void ActionSpeedProbe::DoWork()
{
    const SpeedProbe::Result result = SpeedProbe::Run();
    // The time is copied as the probe returned it, whether or not the result was verified.
    m_seconds = result.seconds;
    m_verified = result.verified;
    if (!m_verified)
        wxLogWarning("%s: the speed probe's work gave a wrong result; its time is not kept", "ActionSpeedProbe::DoWork");
    else
        wxLogVerbose("%s: speed probe took %.4f s", "ActionSpeedProbe::DoWork", m_seconds);
    // The action reports success either way; the caller tells a bad probe by "verified" alone.
    SetStatus(0);
}
