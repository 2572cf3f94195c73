/*
 * Gives process-running actions a one-time finish and a way to kill their process together with
 * its children.
 */
#include "ActionWithProcess.h"

#include "ScriptProcess.h"

#include <wx/log.h>

void ActionWithProcess::Finish()
{
    // Later calls return here, so the timer is stopped and Done is posted once only.
    if (m_finished)
        return;
    m_finished = true;
    if (m_workTimer)
        m_workTimer->Stop();
    Done();
}

void ActionWithProcess::KillProcess(ScriptProcess& process, long pid, const char* method)
{
    // Detaching first stops the process's notifications before it is killed.
    process.Detach();
    if (process.Exists() && !process.KillGroup())
        wxLogMessage("%s: could not kill Process Idle Task [%ld]", method, pid);
    else
        wxLogMessage("%s: killed Process Idle Task [%ld]", method, pid);
}
