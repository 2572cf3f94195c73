/*
 * Reads and sets the session's screen-saver time-out through the ScreenSaverTimeout helpers. Both
 * actions answer status 1 when the time-out cannot be reached, and LogNoTimeout decides whether
 * that is logged as a skip or as an error.
 */
#include "ActionScreensaverTimeout.h"

#include "ScreenSaverTimeout.h"

#include <wx/log.h>

namespace {

// A Wayland desktop without a setting for it has no time-out to act on: the
// step is skipped, which is no fault of the run.
void LogNoTimeout(const char* method)
{
    // A null source means the session offers no time-out setting, so only a message is logged;
    // otherwise the named source failed and an error is logged.
    if (ScreenSaverTimeoutSource() == nullptr)
        wxLogMessage("%s: this session has no screen saver timeout a program may change; skipped", method);
    else
        wxLogError("%s: the screen saver timeout could not be reached (%s)", method, ScreenSaverTimeoutSource());
}

} // namespace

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
        LogNoTimeout("ActionGetScreensaverTimeout::DoWork");
        // Reset so that the answer carries 0 rather than whatever the failed read left behind.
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
        LogNoTimeout(method);
        SetStatus(1);
        return;
    }
    int current = 0;
    // Read back only for the log; its result does not change the status.
    GetScreenSaverTimeout(current);
    wxLogMessage("%s: current screen saver timeout: %d", method, current);
    SetStatus(0);
}
