#include "ActionScreensaverTimeout.h"

#include "ScreenSaverTimeout.h"

#include <wx/log.h>

ActionGetScreensaverTimeout::ActionGetScreensaverTimeout(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageIds::kGetScreensaverTimeout)
{
}

void ActionGetScreensaverTimeout::GetResponse(MessageData& response)
{
    ActionNormal::GetResponse(response);
    response.SetLong("timeout", m_timeout);
}

void ActionGetScreensaverTimeout::DoWork()
{
    if (!GetScreenSaverTimeout(m_timeout)) {
        wxLogError("%s: no display to read the screen saver timeout from", "ActionGetScreensaverTimeout::DoWork");
        m_timeout = 0;
        SetStatus(1);
        return;
    }
    wxLogMessage("%s: current screen saver timeout: %d", "ActionGetScreensaverTimeout::DoWork", m_timeout);
    SetStatus(0);
}

ActionSetScreensaverTimeout::ActionSetScreensaverTimeout(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageIds::kSetScreensaverTimeout)
{
}

void ActionSetScreensaverTimeout::SetRequest(const MessageData& request)
{
    request.GetInt("timeout", m_timeout);
}

void ActionSetScreensaverTimeout::DoWork()
{
    const char* method = "ActionSetScreensaverTimeout::DoWork";
    if (!SetScreenSaverTimeout(m_timeout)) {
        wxLogError("%s: no display to set the screen saver timeout on", method);
        SetStatus(1);
        return;
    }
    int current = 0;
    GetScreenSaverTimeout(current);
    wxLogMessage("%s: current screen saver timeout: %d", method, current);
    SetStatus(0);
}
