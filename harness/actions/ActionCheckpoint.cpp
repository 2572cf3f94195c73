/*
 * Does no work and answers status 0 at once.
 */
#include "ActionCheckpoint.h"

ActionCheckpoint::ActionCheckpoint(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageIds::kCheckpoint)
{
}

void ActionCheckpoint::DoWork()
{
    SetStatus(0);
}
