/*
 * OnExit queues the done event after DoWork returns, so the action finishes on the main thread.
 */
#include "ThreadRunner.h"

#include "Action.h"

ThreadRunner::ThreadRunner(Action* action) : wxThread(wxTHREAD_JOINABLE), m_action(action) {}

wxThread::ExitCode ThreadRunner::Entry()
{
    m_action->DoWork();
    return nullptr;
}

void ThreadRunner::OnExit()
{
    wxQueueEvent(m_action, new wxCommandEvent(EVT_ACTION_DONE, m_eventId));
}
