#pragma once

#include "ActionNormal.h"

// Answers "admin": whether the harness runs with administrator rights.
class ActionAdminCheck : public ActionNormal {
public:
    ActionAdminCheck(wxEvtHandler* handler, int eventId);

    void GetResponse(MessageData& response) override;
    void DoWork() override;

private:
    bool m_admin = false;
};
