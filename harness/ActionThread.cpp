/*
 * Runs an action's work on a ThreadRunner. A done event with id 0 that reaches the action itself
 * is answered by joining the thread and then posting the action's own done event to the harness
 * through Done.
 */
#include "ActionThread.h"

#include "ThreadRunner.h"
#include "UserInput.h"

#include <wx/log.h>

ActionThread::ActionThread(wxEvtHandler* handler, int eventId, int requestId)
    : Action(handler, eventId, requestId)
{
    Bind(EVT_ACTION_DONE, &ActionThread::OnThreadDone, this, 0);
}

ActionThread::~ActionThread()
{
    // The thread is waited for before the action is destroyed, so the work never outlives the
    // object it runs on.
    JoinRunner();
}

bool ActionThread::Run()
{
    m_runner = new ThreadRunner(this);
    // When the thread fails to start, the request is still answered: status 1 is set and Done
    // posts the done event.
    if (m_runner->Run() != wxTHREAD_NO_ERROR) {
        delete m_runner;
        m_runner = nullptr;
        wxLogError("%s: unable to start the worker thread", "ActionThread::Run");
        SetError(1, "Unable to start the worker thread");
        Done();
        return false;
    }
    return true;
}

void ActionThread::Halt()
{
    SetUserInputBlocked(false);
    // Halting waits for the work to return. The done event from the thread's end then finds no
    // runner to join, and OnThreadDone only calls Done.
    JoinRunner();
}

void ActionThread::OnThreadDone(wxCommandEvent& /*event*/)
{
    JoinRunner();
    Done();
}

void ActionThread::JoinRunner()
{
    // The null check lets the destructor, Halt and the done handler each call this, in any order.
    if (m_runner == nullptr)
        return;
    m_runner->Wait();
    delete m_runner;
    m_runner = nullptr;
}
