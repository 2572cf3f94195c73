#pragma once

#include <wx/ipc.h>
#include <wx/string.h>

// The second instance's side of the single-instance service: hands file paths
// to the running instance, one path per conversation.
class IpcClient : public wxClient {
public:
    // Host "localhost" (unused by the local socket).
    static constexpr const char* kHost = "localhost";

    wxConnectionBase* OnMakeConnection() override;

    // Opens a conversation on the service with the path as topic and ends it
    // at once. False when the running instance cannot be reached.
    static bool HandOver(const wxString& service, const wxString& path);
};
