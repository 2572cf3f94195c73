/*
 * Formats server log lines with a time stamp and forwards each record to the controller as a log
 * message. NetLog first passes the record to the previous target, so the local window gets it. It
 * then sends the record only when logging is on, the level passes, a transport is attached and
 * connection 0 is up.
 */
#include "NetLog.h"

#include "Message.h"
#include "MessageData.h"

#include <wx/datetime.h>

wxString ServerLogFormatter::Format(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) const
{
    const wxString stamp = wxDateTime(wxLongLong(info.timestampMS)).Format("[%Y-%m-%d %H:%M:%S] ");
    switch (level) {
    case wxLOG_FatalError:
    case wxLOG_Error:
        return stamp + "Error: " + msg;
    case wxLOG_Warning:
        return stamp + "Warning: " + msg;
    default:
        return stamp + msg;
    }
}

NetLog::NetLog(Message* transport) : wxLogChain(nullptr), m_transport(transport)
{
}

int NetLog::MessageIdFor(wxLogLevel level)
{
    switch (level) {
    case wxLOG_FatalError:
    case wxLOG_Error:
        return MessageIds::kLogError;
    case wxLOG_Warning:
        return MessageIds::kLogWarning;
    case wxLOG_Info:
    case wxLOG_Debug:
        return MessageIds::kLogVerbose;
    default:
        return MessageIds::kLogMessage;
    }
}

void NetLog::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info)
{
    wxLogChain::DoLogRecord(level, msg, info);

    // A failing send may log in turn; that record must not be sent again.
    static thread_local bool sending = false;
    if (sending || m_transport == nullptr)
        return;
    if (!wxLog::IsEnabled() || level > wxLog::GetLogLevel())
        return;
    if (!m_transport->IsConnected(0))
        return;
    sending = true;
    MessageData message(MessageIdFor(level));
    message.SetString("msg", "Server: " + msg);
    m_transport->Send(message, false, 0);
    sending = false;
}
