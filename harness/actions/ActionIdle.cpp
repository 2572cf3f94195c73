/*
 * Marks an idle period on the worker thread: DoWork blocks user input, succeeds and shows Idle,
 * and the answer echoes the request's waittime and measuretime.
 */
#include "ActionIdle.h"

#include "UserInput.h"

ActionIdle::ActionIdle(wxEvtHandler* handler, int eventId) : ActionThread(handler, eventId, MessageIds::kIdle) {}

void ActionIdle::SetRequest(const MessageData& request)
{
    request.GetInt("waittime", m_waitTime);
    request.GetInt("measuretime", m_measureTime);
}

void ActionIdle::GetResponse(MessageData& response)
{
    ActionThread::GetResponse(response);
    response.SetLong("waittime", m_waitTime);
    response.SetLong("measuretime", m_measureTime);
}

void ActionIdle::DoWork()
{
    SetUserInputBlocked(true);
    SetStatus(0);
    SendStatusText("Idle");
}
