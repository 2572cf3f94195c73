/*
 * Runs the installed system configuration program as a child process and ends the action when that
 * process exits. DoWork launches it, OnScriptProcessExit passes the matching exit to
 * OnProcessDone, which sets the status and finishes, and Halt kills a program that is still
 * running. m_pid ties each exit back to this launch.
 */
#include "ActionRunSystemConfig.h"

#include "ErrorMessageBox.h"
#include "Paths.h"
#include "ProductIdentity.h"
#include "ScriptProcess.h"
#include "SystemPower.h"
#include "UserInput.h"

#include <wx/filename.h>
#include <wx/log.h>

ActionRunSystemConfig::ActionRunSystemConfig(wxEvtHandler* handler, int eventId)
    : ActionWithProcess(handler, eventId, MessageIds::kRunSystemConfig)
{
}

bool ActionRunSystemConfig::Run()
{
    DoWork();
    return true;
}

void ActionRunSystemConfig::DoWork()
{
    SetUserInputBlocked(true);
    StartStatusAnimation("Running System Config", 100);
    const wxString path = ExpandPath(kProgramPath);
    if (!wxFileName::FileExists(path)) {
        ShowErrorMessageBox("Unable to launch System Config, not installed",
                            wxString::Format("%s Error", GetProductName()));
    }
    wxLogMessage("%s: launching %s", "ActionRunSystemConfig::DoWork", "Tarvik 2014 System Configuration");
    // The program gets "-p" and the display name as two words of its own.
    m_process = ScriptProcess::Create(*this);
    // A failed create and a failed start both leave m_pid at 0, which the next check treats as a
    // launch failure, ending the action with 1007.
    m_pid = m_process ? m_process->StartWithArguments(path, {"-p", GetProductName()}) : 0;
    if (m_pid == 0) {
        m_process.reset();
        SetError(1007, "Failed to launch process idle tasks");
        Finish();
    }
}

void ActionRunSystemConfig::OnScriptProcessExit(long pid, int exitCode)
{
    // Exits of other processes are dropped, as are exits arriving after Halt or an earlier exit
    // already finished the action, so the action answers only once.
    if (IsFinished() || pid != m_pid)
        return;
    OnProcessDone(exitCode);
}

void ActionRunSystemConfig::OnProcessDone(int exitCode)
{
    if (exitCode == 0) {
        // A failed reboot is only logged; the status still becomes 0.
        if (!ForceReboot())
            wxLogError("ActionRunSystemConfig::OnProcessDone: Unable to reboot");
        SetStatus(0);
    } else if (exitCode == 15) {
        SetStatus(0);
    } else {
        SetError(1008, wxString::Format("Run System Config failed with return code %d", exitCode));
    }
    Finish();
}

void ActionRunSystemConfig::Halt()
{
    const char* method = "ActionRunSystemConfig::Halt";
    ActionWithProcess::Halt();
    if (IsFinished())
        return;
    if (m_process)
        KillProcess(*m_process, m_pid, method);
    Finish();
}
