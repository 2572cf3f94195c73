/*
 * Answers whether the harness process has administrator rights: DoWork stores the check in m_admin
 * and GetResponse adds it to the base answer.
 */
#include "ActionAdminCheck.h"

#include "Privileges.h"

ActionAdminCheck::ActionAdminCheck(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageIds::kAdminCheck)
{
}

void ActionAdminCheck::GetResponse(MessageData& response)
{
    ActionNormal::GetResponse(response);
    response.SetBool("admin", m_admin);
}

void ActionAdminCheck::DoWork()
{
    m_admin = IsRunningAsAdministrator();
    SetStatus(0);
}
