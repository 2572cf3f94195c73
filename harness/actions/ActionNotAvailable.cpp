/*
 * Fails every request it stands in for: DoWork logs the action name and request id, then sets
 * status 1 with a text naming the action.
 */
#include "ActionNotAvailable.h"

#include <wx/log.h>

ActionNotAvailable::ActionNotAvailable(wxEvtHandler* handler, int eventId, int requestId,
                                       const wxString& actionName)
    : ActionNormal(handler, eventId, requestId), m_actionName(actionName)
{
}

void ActionNotAvailable::DoWork()
{
    wxLogError("%s: %s (request %d) is not available in this harness", "ActionNotAvailable::DoWork",
               m_actionName, m_requestId);
    SetError(1, wxString::Format("%s is not available in this harness", m_actionName));
}
