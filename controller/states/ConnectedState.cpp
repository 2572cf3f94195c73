/*
 * Brings a freshly connected harness up to date before measuring. Enter sends the debug,
 * instrument and verbose flags from the controller state and stays to wait. ProcessMessage takes
 * the harness's answer, checks its status and that it answers the options request, then creates
 * the project folder and saves the results file before moving to Running. Each failure logs, sets
 * its own error code on the controller state and goes to Error.
 */
#include "ConnectedState.h"

#include "ControllerState.h"
#include "IController.h"
#include "Message.h"
#include "ResultsFile.h"

#include <wx/log.h>

ConnectedState::ConnectedState(IController& controller)
    : IState(controller, "Connected state", StateKind::Connected)
{
}

int ConnectedState::Enter()
{
    ControllerState& state = m_controller.GetControllerState();
    MessageData options(MessageIds::kSetOptions);
    options.SetBool("debug", state.GetDebug());
    options.SetBool("instrument", state.GetInstrument());
    options.SetBool("verbose", state.GetVerbose());
    Message* transport = m_controller.GetTransport();
    // A missing transport counts as a failed send, so the run goes to the error state instead of
    // waiting for an answer that cannot come.
    if (transport == nullptr || !transport->Send(options, true, -1)) {
        wxLogError("%s: failed to send a settings to the harness", "ConnectedState::Enter");
        state.SetErrorCode(2006);
        return StateId::Error;
    }
    // Stays until the harness answers; the answer is handled by ProcessMessage.
    return StateId::Stay;
}

int ConnectedState::ProcessMessage()
{
    constexpr char kMethod[] = "ConnectedState::ProcessMessage";
    ControllerState& state = m_controller.GetControllerState();
    const MessageData& response = m_controller.GetLastResponse();
    // Starts at -1, not 0, so unless GetInt stores a status, the check below treats the response
    // as failed.
    int status = -1;
    response.GetInt("status", status);
    if (status != 0) {
        wxString message;
        response.GetString("errormessage", message);
        wxLogError("%s: %s", kMethod, message);
        wxLogError("%s: run failed with status %d", kMethod, status);
        state.SetErrorCode(2004);
        return StateId::Error;
    }
    // Status is checked first, so any failed response ends the run; only a successful one must
    // also be the answer to the options request.
    if (!response.MatchesRequest(MessageIds::kSetOptions)) {
        wxLogVerbose("%s: unexpected response message data", kMethod);
        state.SetErrorCode(2004);
        return StateId::Error;
    }
    wxLogVerbose("%s: done setting harness options.", kMethod);
    // The project folder is created before the first save of the results file; either step failing
    // ends the run with its own code.
    if (!state.CreateProjectDir()) {
        wxLogVerbose("%s: unable to create project folder", kMethod);
        state.SetErrorCode(2009);
        return StateId::Error;
    }
    if (!m_controller.GetResultsFile().Save(state.GetResultsFileName())) {
        wxLogVerbose("%s: unable to save the results file", kMethod);
        state.SetErrorCode(2008);
        return StateId::Error;
    }
    return StateId::Running;
}
