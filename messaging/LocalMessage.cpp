#include "LocalMessage.h"

#include <wx/log.h>

LocalMessage::LocalMessage(wxEvtHandler* owner, int eventId, LocalMessage* peer)
    : Message(owner, eventId), m_peer(peer)
{
    if (peer != nullptr) {
        wxCriticalSectionLocker locker(peer->m_lock);
        peer->m_peer = this;
    }
}

LocalMessage::~LocalMessage()
{
    // The peer is not told of the loss, but it must not keep pointing at us.
    LocalMessage* peer = GetPeer();
    if (peer != nullptr)
        peer->OnPeerDestroyed(this);
}

bool LocalMessage::Connect()
{
    wxCriticalSectionLocker locker(m_lock);
    if (m_peer == nullptr || m_connected)
        return false;
    m_connected = true;
    return true;
}

bool LocalMessage::IsConnected(int /*index*/)
{
    wxCriticalSectionLocker locker(m_lock);
    return m_connected;
}

bool LocalMessage::Disconnect(int /*index*/)
{
    LocalMessage* peer = nullptr;
    {
        wxCriticalSectionLocker locker(m_lock);
        if (!m_connected)
            return true;
        m_connected = false;
        m_queue.Clear();
        peer = m_peer;
    }
    // The peer is told outside our lock: holding both locks at once, in
    // whichever order, could deadlock against the peer doing the same.
    if (peer != nullptr)
        peer->OnPeerDisconnected();
    return true;
}

bool LocalMessage::Send(const MessageData& message, bool post, int /*index*/)
{
    LocalMessage* peer = PeerForSending();
    if (peer == nullptr)
        return false;
    // Our lock is released before the peer takes its own: a status update
    // from a worker thread and a send from the other side's main thread would
    // otherwise take the two locks in opposite orders.
    return peer->Enqueue(message, post);
}

LocalMessage* LocalMessage::PeerForSending()
{
    wxCriticalSectionLocker locker(m_lock);
    return m_connected ? m_peer : nullptr;
}

bool LocalMessage::Receive(MessageData& message, int /*index*/)
{
    wxCriticalSectionLocker locker(m_lock);
    return m_queue.TakeOldest(message);
}

bool LocalMessage::HasData(int /*index*/)
{
    wxCriticalSectionLocker locker(m_lock);
    return m_connected && !m_queue.IsEmpty();
}

int LocalMessage::GetConnectionCount()
{
    return IsConnected(0) ? 1 : 0;
}

int LocalMessage::FindConnection(wxSocketBase* /*socket*/)
{
    return -1;
}

bool LocalMessage::Enqueue(const MessageData& message, bool post)
{
    {
        wxCriticalSectionLocker locker(m_lock);
        if (m_peer == nullptr)
            return false;
        m_queue.Append(message);
    }
    if (post)
        wxLogVerbose("%s: send a message by posting an event", "LocalMessage::Enqueue");
    else
        wxLogVerbose("%s: process the message immediately", "LocalMessage::Enqueue");
    NotifyOwner(wxSOCKET_INPUT, post);
    return true;
}

LocalMessage* LocalMessage::GetPeer()
{
    wxCriticalSectionLocker locker(m_lock);
    return m_peer;
}

void LocalMessage::OnPeerDisconnected()
{
    {
        wxCriticalSectionLocker locker(m_lock);
        m_connected = false;
    }
    NotifyOwner(wxSOCKET_LOST, true);
}

void LocalMessage::OnPeerDestroyed(LocalMessage* peer)
{
    wxCriticalSectionLocker locker(m_lock);
    if (m_peer == peer)
        m_peer = nullptr;
}

void LocalMessage::NotifyOwner(wxSocketNotify notification, bool post)
{
    if (m_owner == nullptr)
        return;
    wxSocketEvent event(m_eventId);
    event.m_event = notification;
    event.m_clientData = nullptr;
    if (post)
        m_owner->AddPendingEvent(event);
    else
        m_owner->ProcessEvent(event);
}
