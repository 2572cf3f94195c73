#pragma once

#include "ActionNormal.h"

// Stands in for an action that this harness does not carry yet: it answers
// the request at once with status 1 and an error text naming the action, so
// that the controller records a clear failure instead of waiting for a
// response that never comes.
class ActionNotAvailable : public ActionNormal {
public:
    ActionNotAvailable(wxEvtHandler* handler, int eventId, int requestId, const wxString& actionName);

    void DoWork() override;

    const wxString& GetActionName() const { return m_actionName; }

private:
    wxString m_actionName;
};
