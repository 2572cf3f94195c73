/*
 * Enter copies the run's options from the controller state (project name, debug flag, iteration,
 * precision and maximum-iteration settings, conditioning and idle-task options) and the
 * controller's licence id into the results file, then stays.
 */
#include "ReadyState.h"

#include "ControllerState.h"
#include "IController.h"
#include "ResultsFile.h"

ReadyState::ReadyState(IController& controller)
    : IState(controller, "Ready state", StateKind::Ready)
{
}

int ReadyState::Enter()
{
    const ControllerState& state = m_controller.GetControllerState();
    ResultsFile& results = m_controller.GetResultsFile();
    results.SetProjectName(state.GetProjectName());
    results.SetDebug(state.GetDebug());
    results.SetIterationCount(state.GetIteration());
    results.SetPrecisionTarget(state.GetPrecision());
    results.SetMaxIterations(state.GetMaxIterations());
    results.SetPrecisionReached(state.GetPrecisionReached());
    results.SetSystemConditioning(state.GetConditioningRun());
    results.SetProcessIdleTask(state.GetProcessIdleTask());
    // Invalid until DoneState marks it valid; the error fields are cleared so an earlier run's
    // error is not carried into this one.
    results.SetValid(false);
    results.SetErrorCode(0);
    results.SetErrorMessage(wxString());
    results.SetLicenseId(m_controller.GetLicenseId());
    // The file has no place for the licence type; the id is all it keeps.
    return StateId::Stay;
}
