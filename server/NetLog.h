#pragma once

#include <wx/log.h>

class Message;

// The server's log lines begin with their time in brackets, as in
// "[2014-05-06 13:45:00] text"; errors and warnings keep wx's usual prefix.
class ServerLogFormatter : public wxLogFormatter {
public:
    wxString Format(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) const override;
};

// Sends every log record of the server to the controller on connection 0 as a
// log message ("msg" = "Server: " and the text), after passing it on to the
// log target that was active before it (the window).
class NetLog : public wxLogChain {
public:
    // Becomes the active log target; the previous one stays behind it.
    explicit NetLog(Message* transport);

    // Stops sending, for when the transport is about to go away.
    void Detach() { m_transport = nullptr; }

    // The log message id for a record's level.
    static int MessageIdFor(wxLogLevel level);

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    Message* m_transport;
};
