#include "DoneState.h"

#include "Aggregation.h"
#include "ControllerEvents.h"
#include "ControllerState.h"
#include "IController.h"
#include "Message.h"
#include "ResultsFile.h"

#include <wx/log.h>

DoneState::DoneState(IController& controller)
    : IState(controller, "Completed state", StateKind::Done)
{
}

int DoneState::Enter()
{
    constexpr char kMethod[] = "DoneState::Enter";
    ControllerState& state = m_controller.GetControllerState();
    ResultsFile& results = m_controller.GetResultsFile();
    results.SetCompletionDate(wxDateTime::Now());
    results.SetValid(true);
    // The error that ended the run always reaches the results file, also when
    // the error state was left early (the harness went away before its
    // screen capture arrived).
    if (state.GetErrorCode() != 0 && results.GetErrorCode() == 0) {
        results.SetErrorCode(state.GetErrorCode());
        results.SetErrorMessage(state.GetErrorMessage());
    }
    state.SetCompletedRun(true);
    state.SetExpectedDisconnect(true);
    // A reboot that follows is then taken as expected by the restarted runner.
    if (!state.GetDebug())
        state.SetResume(true);
    const wxString stateFile = ControllerState::GetDefaultFileName();
    if (!state.Save(stateFile))
        wxLogWarning("%s: failed to save controller state %s", kMethod, stateFile);
    wxLogVerbose("%s: controller has completed the run", kMethod);

    const auto postDone = [this] {
        if (m_controller.GetOwner() != nullptr)
            wxQueueEvent(m_controller.GetOwner(), new ControllerDoneEvent(1));
    };
    if (state.GetErrorCode() == 0) {
        const GroupRefList groups = m_controller.GetAggregation().GetGroups();
        if (!results.GenerateScenarioScores(groups))
            wxLogWarning("%s: failed to generate scenario scores", kMethod);
        if (!results.GenerateOverallScore(groups))
            wxLogWarning("%s: failed to generate overall score", kMethod);
    }
    // Saved before the restart is asked for: a forced restart ends this
    // process at once, and the restarted runner only finishes the run with
    // the results file as it finds it.
    results.Save(state.GetResultsFileName());
    if (state.GetErrorCode() != 0 && SendReboot(!state.GetDebug())) {
        wxLogVerbose("%s: the machine is about to reboot (nondebug mode)", kMethod);
        // Only a harness in this process takes this process down with its machine.
        if (state.GetLocal()) {
            m_refusalTimer = std::make_unique<wxTimer>(&m_controller, IController::kStateTimerId);
            m_refusalTimer->StartOnce(m_controller.GetReconnectDelays().refusedReboot);
        }
    } else {
        postDone();
    }
    if (Message* transport = m_controller.GetTransport())
        transport->Disconnect(-1);
    m_controller.FlushLog();
    return StateId::Stay;
}

int DoneState::ProcessTimer()
{
    constexpr char kMethod[] = "DoneState::ProcessTimer";
    if (!m_refusalTimer)
        return StateId::Stay;
    m_refusalTimer.reset();
    ControllerState& state = m_controller.GetControllerState();
    ResultsFile& results = m_controller.GetResultsFile();
    const wxString refused = "the machine did not reboot when the run asked it to (the reboot was refused)";
    wxLogError("%s: %s", kMethod, refused);
    const wxString earlier = results.GetErrorMessage();
    results.SetErrorMessage(earlier.empty() ? refused : earlier + "; " + refused);
    if (!results.Save(state.GetResultsFileName()))
        wxLogWarning("%s: failed to save results file %s", kMethod, state.GetResultsFileName());
    // Nothing restarts: the next start must not take this run for one to resume.
    state.SetResume(false);
    const wxString stateFile = ControllerState::GetDefaultFileName();
    if (!state.Save(stateFile))
        wxLogWarning("%s: failed to save controller state %s", kMethod, stateFile);
    m_controller.FlushLog();
    if (m_controller.GetOwner() != nullptr)
        wxQueueEvent(m_controller.GetOwner(), new ControllerDoneEvent(1));
    return StateId::Stay;
}
