/*
 * Collects the system description on the worker thread while the status animation started in the
 * constructor runs. DoWork blocks user input and sets status 0 only if GetSysDesc succeeds.
 * GetSysDesc queries SysDesController, parses its text as UTF-8 into m_document and rejects text
 * that does not parse or is not valid. GetResponse then sends the document.
 */
#include "ActionGetSystemDescription.h"

#include "ActionStatusTexts.h"
#include "SysDesController.h"
#include "UserInput.h"

#include <wx/log.h>

ActionGetSystemDescription::ActionGetSystemDescription(wxEvtHandler* handler, int eventId)
    : ActionThread(handler, eventId, MessageIds::kGetSystemDescription)
{
    // The animation runs on the main thread while the worker collects.
    StartStatusAnimation(GetActionStatusText(ActionStatusText::CollectingSystemInfo));
}

void ActionGetSystemDescription::SetRequest(const MessageData& request)
{
    request.GetBool("nosysinfo", m_noSysInfo);
    request.GetBool("debug", m_debugRequest);
}

void ActionGetSystemDescription::GetResponse(MessageData& response)
{
    ActionThread::GetResponse(response);
    response.SetXml("doc", m_document);
}

void ActionGetSystemDescription::DoWork()
{
    SetUserInputBlocked(true);
    SetStatus(GetSysDesc() ? 0 : 1);
}

bool ActionGetSystemDescription::GetSysDesc()
{
    SysDesController controller;
    // Only nosysinfo and debug together turn the full query off; either one alone still collects
    // everything.
    if (!controller.QuerySysDesc(!(m_noSysInfo && m_debugRequest)))
        return false;
    m_document.SetEncoding("UTF-8");
    if (!m_document.ParseText(controller.ToText(), false) || !m_document.IsValid()) {
        wxLogError("%s: system description returned invalid results", "ActionGetSystemDescription::GetSysDesc");
        return false;
    }
    return true;
}
