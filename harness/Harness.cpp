/*
 * Serves the controller's requests on the machine under test. Socket input is received as messages
 * and dispatched by kind. A request becomes the single current action, run through Start. The
 * action's done event produces the response, followed by post-work and cleanup in Finish.
 * Interrupts halt the current action, and battery queries can fail it. The busy flag, current
 * action and its id are shared between these paths under m_lock. While busy, new requests are
 * refused, and a suspend announcement can force a power-off or fail the running action.
 */
#include "Harness.h"

#include "SuspendWatch.h"

#include "ActionFactory.h"
#include "ErrorCodeTable.h"
#include "OwnWorkGroup.h"
#include "PowerSupply.h"
#include "StatusEvent.h"
#include "SystemPower.h"
#include "actions/ActionReboot.h"

#include <wx/log.h>

Harness::Harness(wxAppConsole* application) : m_application(application)
{
    // Before anything starts a process: what the benchmark starts counts as
    // its own work whatever becomes of it.
    OwnWorkGroup::Join();
    Bind(EVT_ACTION_DONE, &Harness::OnActionDone, this, 0);
    Bind(wxEVT_SOCKET, &Harness::OnServerEvent, this, MessageIds::kHarnessEventId);
    Bind(EVT_RUN_STATUS, &Harness::OnStatus, this);
    // The watch calls back with the suspend code, the same code path the power broadcast handling
    // takes.
    m_suspendWatch = std::make_unique<SuspendWatch>(*this, [this] { OnPowerBroadcast(kPowerSuspend); });
}

Harness::~Harness()
{
    m_suspendWatch.reset();  // no announcement may reach a harness being destroyed
    wxCriticalSectionLocker locker(m_lock);
    if (m_busy && m_currentAction)
        m_currentAction->Halt();
    // The action is destroyed before the transport, so nothing it does on the way out finds the
    // transport gone.
    m_currentAction.reset();
    m_transport.reset();
    OwnWorkGroup::Leave();
}

void Harness::SetTransport(Message* transport)
{
    m_transport.reset(transport);
}

bool Harness::IsBusy()
{
    wxCriticalSectionLocker locker(m_lock);
    return m_busy;
}

int Harness::GetCurrentActionId()
{
    wxCriticalSectionLocker locker(m_lock);
    return m_currentActionId;
}

bool Harness::Send(const MessageData& message, bool post)
{
    // Without a transport nothing is sent and the result is false.
    return m_transport && m_transport->Send(message, post, 0);
}

void Harness::OnServerEvent(wxSocketEvent& event)
{
    switch (event.GetSocketEvent()) {
    case wxSOCKET_INPUT: {
        MessageData message;
        // A receive that fails is dropped without a reply.
        if (m_transport && m_transport->Receive(message, 0))
            ProcessMessage(message);
        break;
    }
    case wxSOCKET_CONNECTION:
        wxLogVerbose("%s: connection made from controler", "Harness::OnServerEvent");
        break;
    case wxSOCKET_LOST:
        wxLogVerbose("%s: connection from controller lost", "Harness::OnServerEvent");
        // The lost connection is marked disconnected. Finish later reconnects when it finds the
        // transport disconnected.
        if (m_transport)
            m_transport->Disconnect(0);
        break;
    default:
        break;
    }
}

bool Harness::ProcessMessage(const MessageData& message)
{
    // A message that is none of request, interrupt or battery is logged and refused.
    if (message.IsRequest())
        return ProcessRequestMessage(message);
    if (message.IsInterrupt())
        return ProcessInterruptMessage(message);
    if (message.IsBattery())
        return ProcessBatteryMessage(message);
    wxLogError("%s: Called with invalid message type", "Harness::ProcessMessage");
    return false;
}

std::unique_ptr<Action> Harness::CreateAction(const MessageData& request)
{
    return ActionFactory::Create(request, this, 0, m_debug);
}

bool Harness::ProcessRequestMessage(const MessageData& message)
{
    const char* method = "Harness::ProcessRequestMessage";
    if (!message.IsRequest()) {
        wxLogError("%s: Received a non-request message", method);
        return false;
    }
    // Setting options needs no action. It answers at once and leaves any running action alone.
    if (message.GetId() == MessageIds::kSetOptions) {
        SetOptions(message);
        return true;
    }
    std::unique_ptr<Action> action = CreateAction(message);
    if (!action) {
        wxLogError("%s: ActionFactory failed to create action for id %d", method, message.GetId());
        return false;
    }
    {
        // A busy harness keeps its running action; Start refuses the new one,
        // which is destroyed on leaving.
        wxCriticalSectionLocker locker(m_lock);
        // The new action is only kept when the harness is idle. When busy, Start below finds the
        // old action running and refuses.
        if (!m_busy)
            m_currentAction = std::move(action);
    }
    if (!Start()) {
        wxLogError("%s: could not start action", method);
        return false;
    }
    return true;
}

bool Harness::Start()
{
    Action* action = nullptr;
    {
        wxCriticalSectionLocker locker(m_lock);
        // Refuses when busy, or when nothing was stored to run.
        if (m_busy || !m_currentAction) {
            wxLogError("%s: Cannot run request while another is already in progress", "Harness::Start");
            return false;
        }
        m_busy = true;
        m_currentActionId = m_currentAction->GetRequestId();
        action = m_currentAction.get();
    }
    // The lock is released before running, so halts and battery checks can take it while the work
    // goes on. ActionNormal does its work inside this call.
    action->Run();
    return true;
}

void Harness::SetOptions(const MessageData& message)
{
    const char* method = "Harness::SetOptions";
    // Each GetBool reports whether the key was present. The logs below report the resulting mode.
    const bool debugRead = message.GetBool("debug", m_debug);
    const bool verboseRead = message.GetBool("verbose", m_verbose);
    // The verbose log setting only changes when the message carries it.
    if (verboseRead)
        wxLog::SetVerbose(m_verbose);
    if (m_debug)
        wxLogVerbose("%s: running in DEBUG mode", method);
    if (m_verbose)
        wxLogVerbose("%s: running in VERBOSE mode", method);
    MessageData reply(ResponseIdFor(MessageIds::kSetOptions));
    // Status 0 when at least one option was present, 1 when neither was.
    reply.SetInt("status", debugRead || verboseRead ? 0 : 1);
    Send(reply, true);
}

bool Harness::ProcessInterruptMessage(const MessageData& message)
{
    const char* method = "Harness::ProcessInterruptMessage";
    if (!message.IsInterrupt()) {
        wxLogError("%s: Received a non-interrupt message", method);
        return false;
    }
    switch (message.GetId()) {
    case MessageIds::kHalt:
        HaltCurrent();
        return true;
    case MessageIds::kHaltAndReboot:
        HaltCurrent();
        // The action is halted before the machine is rebooted.
        Reboot();
        return false;
    default:
        wxLogError("%s: Called with invalid interrupt message type", method);
        return false;
    }
}

void Harness::HaltCurrent()
{
    wxCriticalSectionLocker locker(m_lock);
    if (m_busy && m_currentAction)
        m_currentAction->Halt();
}

void Harness::Reboot()
{
    wxLogMessage("%s: now rebooting system...", "Harness::Reboot");
    // Only the reboot action's post-work runs. With no handler, it sends no events and no
    // response.
    ActionReboot reboot(nullptr, 0);
    reboot.PostWork();
}

bool Harness::ProcessBatteryMessage(const MessageData& message)
{
    const char* method = "Harness::ProcessBatteryMessage";
    if (!message.IsBattery()) {
        wxLogError("%s: Received a non-battery message", method);
        return false;
    }
    if (message.GetId() != MessageIds::kBatteryStatus) {
        wxLogError("%s: Called with invalid interrupt message type", method);
        return false;
    }
    wxLogVerbose("%s: Received battery status request", method);
    BatteryRun(message);
    return true;
}

void Harness::FailCurrent(int status, const wxString& text)
{
    wxCriticalSectionLocker locker(m_lock);
    // Does nothing when idle. Otherwise the error is stored before halting, so the response
    // carries it.
    if (!m_busy || !m_currentAction)
        return;
    m_currentAction->SetError(status, text);
    m_currentAction->Halt();
}

void Harness::BatteryRun(MessageData query)
{
    bool batteryRun = false;
    // batteryRun stays false when the query lacks the key.
    query.GetBool("batteryrun", batteryRun);
    MessageData reply(query.GetId());
    PowerSupply supply;
    const bool enumerated = supply.Refresh();
    const bool plugged = supply.IsMainsOnline() || supply.IsBatteryOnAcLine();
    reply.SetDouble("percent", supply.GetOverallChargeFraction());
    reply.SetBool("plugged", plugged);
    reply.SetBool("battery", supply.HasBattery());
    reply.SetInt("status", 0);
    // Both checks can fire. A failed listing on a plugged battery run ends with status 1017 in the
    // reply and 1017 on the action, since the second error overwrites the first.
    if (!enumerated) {
        reply.SetInt("status", 1016);
        FailCurrent(1016, ErrorCodeTable().GetText(1016));
    }
    if (batteryRun && plugged) {
        reply.SetInt("status", 1017);
        FailCurrent(1017, "Error - detected AC power during battery run");
    }
    Send(reply, true);
}

void Harness::OnActionDone(wxCommandEvent& /*event*/)
{
    // After a forced power-off has been started, done events are no longer answered.
    if (m_shuttingDown)
        return;
    const int actionId = GetCurrentActionId();
    // Id 0 means no action is current, for example a done event that arrives after Finish.
    if (actionId == 0)
        return;
    MessageData response(ResponseIdFor(actionId));
    // A response that fails the id check is still sent, without the action's fields.
    ProcessResponseMsg(response);
    Send(response, true);
    Finish();
}

bool Harness::ProcessResponseMsg(MessageData& response)
{
    const char* method = "Harness::ProcessResponseMsg";
    if (!response.IsResponse()) {
        wxLogError("%s: Received a non-response message", method);
        return false;
    }
    wxCriticalSectionLocker locker(m_lock);
    if (!m_currentAction || !response.MatchesRequest(m_currentActionId)) {
        wxLogError("%s: Response ID and action ID do not match", method);
        return false;
    }
    m_currentAction->GetResponse(response);
    return true;
}

void Harness::Finish()
{
    wxCriticalSectionLocker locker(m_lock);
    if (!m_busy)
        return;
    // A power action's response has gone out; the connection is closed before
    // the machine reboots, powers off or sleeps.
    if (m_transport && IsPowerActionRequest(m_currentActionId))
        m_transport->Disconnect(0);
    if (m_currentAction)
        m_currentAction->PostWork();
    if (m_transport && !m_transport->IsConnected(0))
        m_transport->Connect();
    ReportRefusedPowerAction();
    // The state is cleared last. Until then a new request finds the harness busy.
    m_busy = false;
    m_currentActionId = 0;
    m_currentAction.reset();
}

// The machine is still here after a reboot, power-off or sleep it was asked
// for: the controller, waiting for it to come back, is told at once, with the
// reason, instead of finding the same machine later as if it had restarted.
void Harness::ReportRefusedPowerAction()
{
    if (!m_transport || !m_currentAction || !IsPowerActionRequest(m_currentActionId)
        || m_currentAction->GetStatus() != Action::kRefusedPowerStatus)
        return;
    // A second response for the same request, carrying status 1000 and the action's error text.
    MessageData refusal(ResponseIdFor(m_currentActionId));
    m_currentAction->GetResponse(refusal);
    if (!Send(refusal, true))
        wxLogError("%s: could not tell the controller that the machine refused", "Harness::ReportRefusedPowerAction");
}

void Harness::OnStatus(StatusEvent& event)
{
    MessageData status(MessageIds::kStatus);
    // Each field comes with a valid flag, so the receiver can tell which fields the event actually
    // set.
    status.SetBool("statusmessageValid", event.IsStatusMessageValid());
    status.SetBool("progressValid", event.IsProgressValid());
    status.SetBool("scenarioValid", event.IsScenarioValid());
    status.SetBool("projectValid", event.IsProjectValid());
    status.SetBool("batterypercentValid", event.IsBatteryPercentValid());
    status.SetBool("ispluggedValid", event.IsPluggedValid());
    status.SetString("statusmessage", event.GetStatusMessage());
    status.SetInt("progress", event.GetProgress());
    status.SetString("scenario", event.GetScenario());
    status.SetString("project", event.GetProject());
    status.SetDouble("batterypercent", event.GetBatteryPercent());
    status.SetBool("isplugged", event.IsPlugged());
    Send(status, false);
}

bool Harness::OnPowerBroadcast(int eventCode)
{
    const char* method = "Harness::OnPowerBroadcast";
    // Only suspend and standby are handled. Other codes change nothing.
    if (eventCode != kPowerSuspend && eventCode != kPowerStandby)
        return false;
    PowerSupply supply;
    supply.Refresh();
    const double fraction = supply.GetOverallChargeFraction();
    wxLogVerbose("%s: system is suspending operation", method);
    if (supply.HasBattery()) {
        wxLogMessage("%s: current battery level is %.2f", method, fraction);
        // On a low battery, the harness tries to power the machine off instead of letting it
        // sleep.
        if (fraction < kLowBatteryFraction) {
            wxLogMessage("%s: shutting down the system", method);
            if (ForcePowerOff()) {
                HaltCurrent();
                // Once the power-off has started, the action is halted and later done events are
                // ignored.
                m_shuttingDown = true;
                return false;
            }
            wxLogMessage("%s: unable to shutdown the system", method);
        }
    }
    // Reached when there is no battery, the charge is high enough, or the power-off failed. The
    // running action, if any, fails with 1018.
    FailCurrent(1018, "Error - system went to sleep during battery run");
    return false;
}
