#pragma once

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/ipc.h>
#include <wx/string.h>

// The running instance's side of the single-instance service. A conversation's
// topic carries one or more file paths separated by "$&"; they are kept until
// taken, and the owner is told by a queued command event, so that the files
// are read on the GUI thread when the event is handled.
//
// The service is a Unix-domain socket in the user's runtime folder
// (UserRuntimeFolder(): $XDG_RUNTIME_DIR, else the home folder) that only its owner may use; it is
// never a network port.
class IpcServer : public wxServer {
public:
    static constexpr const char* kServiceName = "3002";
    static constexpr const char* kTopicSeparator = "$&";

    // notify receives a command event with notifyId for every conversation.
    IpcServer(wxEvtHandler* notify, int notifyId);

    wxConnectionBase* OnAcceptConnection(const wxString& topic) override;

    // The paths received and not yet taken; the list is emptied.
    wxArrayString TakeFiles();

    // The paths of a topic, split at every separator.
    static wxArrayString SplitTopic(const wxString& topic);

    // The service as the IPC classes take it: the socket's path, named after
    // the service name.
    static wxString ServicePath();

private:
    wxEvtHandler* m_notify;
    int m_notifyId;
    wxArrayString m_received;
};
