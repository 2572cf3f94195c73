#pragma once

#include "DataQueue.h"
#include "Message.h"

#include <wx/socket.h>

// The transport between a controller and a harness in the same process: two
// objects, one per side, linked as peers. Sending puts a copy of the message
// into the peer's queue and tells the peer's owner with a socket event, as the
// TCP transport does, either through the owner's event queue (post) or by
// having the owner handle it at once on the sending thread.
class LocalMessage : public Message {
public:
    // With a peer, both sides record each other.
    LocalMessage(wxEvtHandler* owner, int eventId, LocalMessage* peer = nullptr);
    ~LocalMessage() override;
    LocalMessage(const LocalMessage&) = delete;
    LocalMessage& operator=(const LocalMessage&) = delete;

    // The connection index is ignored throughout: there is one connection.
    bool Connect() override;
    bool IsConnected(int index = 0) override;
    bool Disconnect(int index = 0) override;
    bool Send(const MessageData& message, bool post, int index = 0) override;
    bool Receive(MessageData& message, int index = 0) override;
    bool HasData(int index = 0) override;
    int GetConnectionCount() override;
    int FindConnection(wxSocketBase* socket) override;

    // Called on the receiving side by the peer's Send.
    bool Enqueue(const MessageData& message, bool post);

    LocalMessage* GetPeer();

private:
    LocalMessage* PeerForSending();
    // The peer went away: drop the connection and tell the owner.
    void OnPeerDisconnected();
    void OnPeerDestroyed(LocalMessage* peer);
    void NotifyOwner(wxSocketNotify notification, bool post);

    bool m_connected = false;
    LocalMessage* m_peer = nullptr;
    DataQueue m_queue;
};
