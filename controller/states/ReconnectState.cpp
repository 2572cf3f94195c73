#include "ReconnectState.h"

#include "ControllerState.h"
#include "IController.h"

#include <wx/log.h>

ReconnectState::ReconnectState(IController& controller)
    : IState(controller, "Reconnect state", StateKind::Reconnect)
{
}

ReconnectState::~ReconnectState() = default;

void ReconnectState::StartTimer(int milliseconds)
{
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
    m_attempts = 0;
    StartTimer(first);
    return StateId::Stay;
}

int ReconnectState::ProcessTimer()
{
    constexpr char kMethod[] = "ReconnectState::ProcessTimer";
    wxLogVerbose("%s: attempt to reconnect to the harness", kMethod);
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
