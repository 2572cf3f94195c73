#pragma once

#include <wx/string.h>

// What an upload ended with and where its text belongs. The uploader itself
// writes the error-log and standard-output texts; the window shows the
// message-box and notice-line ones.
struct UploadOutcome {
    enum class Kind {
        NoInternet,      // the internet probe failed; no socket was opened
        FileUnreadable,  // the results file could not be read
        HostNotFound,    // a name lookup failed (or the host setting is unusable)
        ConnectFailed,   // the server did not take the connection
        SendFailed,      // a request could not be sent completely
        NoAnswer,        // the server closed or timed out without a byte
        NoStatusMessage, // the answer lacks the status message markers
        NoToken,         // the server accepted the announcement without a token
        Refused,         // the server refused the announcement: its status message
        Finished,        // the server answered the file: its status message
    };
    enum class Channel {
        MessageBox,     // warning box captioned with the product name
        ErrorLog,       // already logged as an error
        StandardOutput, // already written to the process's standard output
        Notice,         // the window's notice line
    };

    Kind kind = Kind::NoAnswer;
    Channel channel = Channel::Notice;
    wxString text;

    // Whether the window has anything to show for this outcome.
    bool ShownByWindow() const { return channel == Channel::MessageBox || channel == Channel::Notice; }
};
