/*
 * Waits for the harness machine to come back. Enter arms a one-shot timer with the first delay, a
 * separate one when no reboot is expected. Each firing tries Reconnect: success goes to Connected,
 * failure rearms with the retry delay, and once kMaxAttempts tries have failed the run goes to
 * Error. A failed answer to a reboot, power-off or sleep request ends the run instead.
 */
#include "ReconnectState.h"

#include "ControllerState.h"
#include "IController.h"

#include "MessageIds.h"

#include <wx/log.h>

ReconnectState::ReconnectState(IController& controller)
    : IState(controller, "Reconnect state", StateKind::Reconnect)
{
}

ReconnectState::~ReconnectState() = default;

void ReconnectState::StartTimer(int milliseconds)
{
    // Each start replaces the timer, and destroying the old one stops it, so only one timer is
    // armed; it fires on the controller with the state timer id.
    m_timer = std::make_unique<wxTimer>(&m_controller, IController::kStateTimerId);
    m_timer->StartOnce(milliseconds);
}

int ReconnectState::Enter()
{
    constexpr char kMethod[] = "ReconnectState::Enter";
    const IController::ReconnectDelays& delays = m_controller.GetReconnectDelays();
    const bool noReboot = m_controller.GetControllerState().GetNoReboot();
    const int first = noReboot ? delays.firstNoReboot : delays.first;
    wxLogVerbose("%s: entering reconnect state", kMethod);
    wxLogVerbose("%s: reconnect attempts will start after %d seconds", kMethod, first / 1000);
    // Reset on every entry, so each reconnect phase gets the full number of tries.
    m_attempts = 0;
    StartTimer(first);
    return StateId::Stay;
}

int ReconnectState::ProcessMessage()
{
    constexpr char kMethod[] = "ReconnectState::ProcessMessage";
    const MessageData& response = m_controller.GetLastResponse();
    int status = 0;
    response.GetInt("status", status);
    const bool powerAnswer = response.MatchesRequest(MessageIds::kReboot)
                             || response.MatchesRequest(MessageIds::kPowerOff)
                             || response.MatchesRequest(MessageIds::kSleep);
    // Successful answers and any other responses are ignored while waiting.
    if (status == 0 || !powerAnswer)
        return StateId::Stay;
    wxString message;
    response.GetString("errormessage", message);
    wxLogError("%s: %s (%d)", kMethod, message, status);
    // Dropping the timer stops further reconnect attempts after the error.
    m_timer.reset();
    ControllerState& state = m_controller.GetControllerState();
    state.SetErrorCode(status);
    state.SetErrorMessage(message);
    // Nothing restarts: the run must not resume at the next start.
    state.SetResume(false);
    state.SetExpectedDisconnect(false);
    // Not connected again: the error state then ends the run at once, and
    // the end asks for no further reboot.
    return StateId::Error;
}

int ReconnectState::ProcessTimer()
{
    constexpr char kMethod[] = "ReconnectState::ProcessTimer";
    wxLogVerbose("%s: attempt to reconnect to the harness", kMethod);
    // Checked before the increment: kMaxAttempts attempts are made, and the firing after the last
    // failed one ends the run.
    if (m_attempts >= kMaxAttempts) {
        wxLogError("%s: could not reconnect to harness after %d tries", kMethod, kMaxAttempts);
        m_controller.GetControllerState().SetErrorCode(2010);
        return StateId::Error;
    }
    ++m_attempts;
    if (m_controller.Reconnect()) {
        wxLogVerbose("%s: re-established connection to the harness", kMethod);
        return StateId::Connected;
    }
    wxLogVerbose("%s: unable to reconnect, try again", kMethod);
    StartTimer(m_controller.GetReconnectDelays().again);
    return StateId::Stay;
}
