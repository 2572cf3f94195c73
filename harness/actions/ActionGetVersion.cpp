#include "ActionGetVersion.h"

ActionGetVersion::ActionGetVersion(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageIds::kGetVersion)
{
}

void ActionGetVersion::GetResponse(MessageData& response)
{
    ActionNormal::GetResponse(response);
    response.SetString("version", wxString::Format("%d.%d.%d.%d", 1, 5, 1, 47));
}

void ActionGetVersion::DoWork()
{
    SetStatus(0);
}
