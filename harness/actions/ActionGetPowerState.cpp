/*
 * Reads the power source and battery state and can wait until the machine leaves mains power. Run
 * takes one reading. Without waitforunplug it ends at once; otherwise a one-shot timer ticks every
 * kPollMs and restarts while the last reading was on mains. m_finished lets only the first of the
 * unplug tick or Halt call Done.
 */
#include "ActionGetPowerState.h"

#include "BatteryInfo.h"

#include <wx/log.h>

ActionGetPowerState::ActionGetPowerState(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageIds::kGetPowerState)
{
    Bind(wxEVT_TIMER, &ActionGetPowerState::OnTimerDone, this, kPollTimerId);
}

ActionGetPowerState::~ActionGetPowerState()
{
    // Stops a pending tick so that none arrives after the action is gone.
    StopPolling();
}

void ActionGetPowerState::SetRequest(const MessageData& request)
{
    request.GetBool("waitforunplug", m_waitForUnplug);
}

void ActionGetPowerState::GetResponse(MessageData& response)
{
    ActionNormal::GetResponse(response);
    response.SetDouble("percent", m_percent);
    response.SetBool("plugged", m_onAcLine);
    response.SetBool("battery", m_present);
}

void ActionGetPowerState::DoWork()
{
    BatteryInfo battery;
    battery.Refresh();
    m_present = battery.IsPresent();
    m_onAcLine = battery.IsOnAcLine();
    m_percent = battery.GetOverallChargeFraction();
    SetStatus(0);
}

bool ActionGetPowerState::Run()
{
    DoWork();
    if (!m_waitForUnplug) {
        m_finished = true;
        Done();
        return true;
    }
    SendStatusText("Waiting for unplug.");
    m_pollTimer = std::make_unique<wxTimer>(this, kPollTimerId);
    m_pollTimer->StartOnce(kPollMs);
    return true;
}

void ActionGetPowerState::OnTimerDone(wxTimerEvent& /*event*/)
{
    if (m_finished)
        return;
    // The tick reports the reading taken before it, and a new reading is taken only while still on
    // mains. The answer therefore keeps the first reading that showed no AC line.
    SendBatteryStatus(m_percent, m_onAcLine);
    if (m_onAcLine) {
        DoWork();
        m_pollTimer->StartOnce(kPollMs);
        return;
    }
    wxLogMessage("%s: unplugged occurred.", "ActionGetPowerState::OnTimerDone");
    StopPolling();
    m_finished = true;
    Done();
    SendStatusText("");
}

void ActionGetPowerState::Halt()
{
    ActionNormal::Halt();
    StopPolling();
    // A halt that comes after the action has ended must not answer a second time.
    if (m_finished)
        return;
    m_finished = true;
    Done();
}

void ActionGetPowerState::StopPolling()
{
    // Stopped, not destroyed: this may run inside the timer's own event.
    if (m_pollTimer)
        m_pollTimer->Stop();
}
