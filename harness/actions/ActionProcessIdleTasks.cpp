/*
 * Runs the system's idle-task program with input blocked and screen dimming off. DoWork starts
 * DisableDimming without waiting for it, then starts the idle tasks either at once or when a
 * one-shot pre-idle timer fires. The idle-task exit restores dimming and then either ends the
 * action or starts a post-idle timer. The timer handlers, the exit handler and Halt all check
 * IsFinished, so the first path to call Finish settles the answer.
 */
#include "ActionProcessIdleTasks.h"

#include "ActionStatusTexts.h"
#include "Paths.h"
#include "ProgramRun.h"
#include "ScriptProcess.h"
#include "UserInput.h"

#include <wx/log.h>

namespace {

constexpr char kDisableDimming[] = "%BENCHMARK_DIR%/Scripts/ScriptCommon/DisableDimming";
constexpr char kEnableDimming[] = "%BENCHMARK_DIR%/Scripts/ScriptCommon/EnableDimming";

}  // namespace

ActionProcessIdleTasks::ActionProcessIdleTasks(wxEvtHandler* handler, int eventId)
    : ActionWithProcess(handler, eventId, MessageIds::kProcessIdleTasks)
{
    Bind(wxEVT_TIMER, &ActionProcessIdleTasks::OnPreIdleTimer, this, kPreIdleTimerId);
    Bind(wxEVT_TIMER, &ActionProcessIdleTasks::OnPostIdleTimer, this, kPostIdleTimerId);
}

ActionProcessIdleTasks::~ActionProcessIdleTasks()
{
    for (const auto& timer : {m_preIdleTimer.get(), m_postIdleTimer.get()}) {
        if (timer != nullptr)
            timer->Stop();
    }
}

void ActionProcessIdleTasks::SetRequest(const MessageData& request)
{
    request.GetInt("preidle", m_preIdle);
    request.GetInt("postidle", m_postIdle);
}

void ActionProcessIdleTasks::GetResponse(MessageData& response)
{
    ActionWithProcess::GetResponse(response);
    response.SetLong("preidle", m_preIdle);
    response.SetLong("postidle", m_postIdle);
}

bool ActionProcessIdleTasks::Run()
{
    DoWork();
    return true;
}

void ActionProcessIdleTasks::DoWork()
{
    SetUserInputBlocked(true);
    // Started and left to itself: its end does not matter to the action.
    m_disableDimming = ScriptProcess::Create(*this);
    // A start result of 0 means no process. The 1028 is recorded but the idle tasks still run, and
    // SucceedUnlessFailed later keeps that 1028 as the answer.
    if (!m_disableDimming || m_disableDimming->Start(ExpandPath(kDisableDimming)) == 0)
        SetError(1028, "Failed to launch the process to disable dimming.");
    // A preidle of 0 or less skips the wait.
    if (m_preIdle < 1) {
        StartStatusAnimation(GetActionStatusText(ActionStatusText::ProcessingIdleTasks));
        StartIdleTasks();
        return;
    }
    StartStatusAnimation(wxString::Format(GetActionStatusText(ActionStatusText::IdlingForSeconds), m_preIdle));
    m_preIdleTimer = std::make_unique<wxTimer>(this, kPreIdleTimerId);
    // Seconds become milliseconds: a preidle of 5 waits 5000 ms.
    m_preIdleTimer->StartOnce(m_preIdle * 1000);
}

void ActionProcessIdleTasks::OnPreIdleTimer(wxTimerEvent& /*event*/)
{
    if (IsFinished())
        return;
    StartIdleTasks();
}

void ActionProcessIdleTasks::StartIdleTasks()
{
    SetStatusText(GetActionStatusText(ActionStatusText::ProcessingIdleTasks));
    m_idleTasks = ScriptProcess::Create(*this);
    // A pid of 0 stands for a failed start, here and in HasStartedIdleTasks.
    m_idleTaskPid = m_idleTasks ? m_idleTasks->Start(kIdleTaskCommand) : 0;
    if (m_idleTaskPid == 0) {
        m_idleTasks.reset();
        SetError(1007, "Failed to launch process idle tasks");
        Finish();
    }
}

void ActionProcessIdleTasks::OnScriptProcessExit(long pid, int exitCode)
{
    // Only the idle-task process counts. The DisableDimming process reports its exit here too and
    // is ignored, and a pid of 0 never matches a failed start.
    if (IsFinished() || pid == 0 || pid != m_idleTaskPid)
        return;
    // Dimming comes back before the exit code is judged, so it is restored on success and failure
    // alike.
    EnableDimming();
    if (exitCode != 0) {
        SetError(1008, wxString::Format("Process idle tasks failed with return code %d", exitCode));
        Finish();
        return;
    }
    if (m_postIdle > 0) {
        SetStatusText(wxString::Format(GetActionStatusText(ActionStatusText::IdlingForSeconds), m_postIdle));
        m_postIdleTimer = std::make_unique<wxTimer>(this, kPostIdleTimerId);
        m_postIdleTimer->StartOnce(m_postIdle * 1000);
        return;
    }
    SucceedUnlessFailed();
    Finish();
}

void ActionProcessIdleTasks::OnPostIdleTimer(wxTimerEvent& /*event*/)
{
    if (IsFinished())
        return;
    SucceedUnlessFailed();
    Finish();
}

void ActionProcessIdleTasks::EnableDimming()
{
    // A result with an exit code means EnableDimming has already ended when this returns, so
    // dimming is back before the next step.
    const ProgramResult result = RunProgramAndWait({ExpandPath(kEnableDimming)});
    if (!result.started || result.exitCode != 0)
        SetError(1029, "Failed to launch the process to enable dimming.");
}

// A status of 1029 from a failed EnableDimming stays as it is, while any status of 0 or less
// becomes 0.
void ActionProcessIdleTasks::SucceedUnlessFailed()
{
    // A dimming program that failed stays in the answer: the run asked for
    // dimming to be switched and it was not.
    if (GetStatus() <= 0)
        SetStatus(0);
}

// Runs the base Halt first. If the action is still open, it stops both timers, restores dimming
// whatever stage was reached, kills the idle-task process if one was made, and finishes.
void ActionProcessIdleTasks::Halt()
{
    const char* method = "ActionProcessIdleTasks::Halt";
    ActionWithProcess::Halt();
    if (IsFinished())
        return;
    for (const auto& timer : {m_preIdleTimer.get(), m_postIdleTimer.get()}) {
        if (timer != nullptr)
            timer->Stop();
    }
    EnableDimming();
    if (m_idleTasks)
        KillProcess(*m_idleTasks, m_idleTaskPid, method);
    Finish();
}
