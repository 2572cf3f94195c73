#pragma once

#include "Action.h"
#include "MessageData.h"

#include <wx/string.h>

#include <memory>

// Makes the action that a request names. Every request id from 0x1001 to
// 0x1020 has its action class, except 0x1019 (set options), which the harness
// handles itself.
class ActionFactory {
public:
    // The action for the request, with the request read and the debug flag
    // set; none (and an error log line) for an id without an action.
    static std::unique_ptr<Action> Create(const MessageData& request, wxEvtHandler* handler, int eventId,
                                          bool debug);

    // The action class's name for a request id; empty when there is none.
    static wxString ClassNameFor(int requestId);

private:
    static std::unique_ptr<Action> Construct(int requestId, wxEvtHandler* handler, int eventId, bool debug);
};
