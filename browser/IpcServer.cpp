/*
 * Collects paths that other instances send as connection topics. OnAcceptConnection splits each
 * topic, appends its paths to m_received and queues an event. The owner then calls TakeFiles,
 * which empties the list.
 */
#include "IpcServer.h"

#include "IpcConnection.h"
#include "Paths.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

IpcServer::IpcServer(wxEvtHandler* notify, int notifyId) : m_notify(notify), m_notifyId(notifyId) {}

wxArrayString IpcServer::SplitTopic(const wxString& topic)
{
    wxArrayString paths;
    wxString rest = topic;
    for (;;) {
        const size_t at = rest.find(kTopicSeparator);
        paths.Add(rest.substr(0, at));
        // Example: "a$&b" yields "a" and "b". A topic without the separator yields itself, and a
        // trailing separator adds an empty last path.
        if (at == wxString::npos)
            break;
        rest = rest.substr(at + wxStrlen(kTopicSeparator));
    }
    return paths;
}

wxConnectionBase* IpcServer::OnAcceptConnection(const wxString& topic)
{
    for (const wxString& path : SplitTopic(topic))
        m_received.Add(path);
    if (m_notify != nullptr)
        wxQueueEvent(m_notify, new wxCommandEvent(wxEVT_MENU, m_notifyId));
    return new IpcConnection;
}

wxArrayString IpcServer::TakeFiles()
{
    wxArrayString files;
    files.swap(m_received);
    return files;
}

wxString IpcServer::ServicePath()
{
    return wxFileName(UserRuntimeFolder(), wxString(".tarvik2014-browser-") + kServiceName).GetFullPath();
}
