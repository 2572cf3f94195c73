#pragma once

#include "SocketMessage.h"

#include <wx/timer.h>

// The harness server's end of the TCP transport: listens on the address and
// port it was given and takes each controller that connects.
//
// A new connection is not trusted: it is sent a challenge and stays pending,
// outside the list of connections, until it answers it with the shared key
// (BENCHMARK_HARNESS_KEY). Whatever else a pending peer sends is dropped with
// a log line; a wrong answer closes it, and so does silence beyond
// kAuthenticationTimeoutSeconds. Without a key only loopback peers are taken.
// Only then does the peer join the connections and the owner hear of it, so
// connection indexes count authenticated controllers only.
//
// All sockets report to this object; it passes input and loss of the
// connections on to the owner under the transport's event id. The owner reads
// connection 0 only: what a later connection sends is kept in its buffer (so
// that its socket keeps reporting) until it becomes connection 0. Loss of
// connection 0 (the one the harness serves) is passed on and the dead entry
// stays at index 0 until the owner's Disconnect(0) removes it; a later
// connection's loss is handled here, as the owner would otherwise close
// connection 0 for it.
class ServerMessage : public SocketMessage {
public:
    // Id of the listening socket's events.
    static constexpr int kListenEventId = 101;
    static constexpr int kAuthenticationTimeoutSeconds = 10;
    // Peers waiting to authenticate at one time; more are turned away.
    static constexpr size_t kMaxPending = 16;

    ServerMessage(wxEvtHandler* owner, int id, const wxString& address, unsigned short port);
    ~ServerMessage() override;

    // Starts listening; false if that is not possible.
    bool Connect() override;
    // When a later connection moves up to index 0, the owner is told of a
    // message it sent while it waited.
    bool Disconnect(int index) override;
    // The port actually listened on (useful when 0 asked for any free one);
    // 0 when not listening.
    unsigned short GetListeningPort();
    // Peers connected and not yet authenticated.
    int GetPendingCount();
    // How long a peer may take to authenticate (kAuthenticationTimeoutSeconds
    // unless changed).
    void SetAuthenticationTimeout(long long milliseconds) { m_authenticationTimeoutMs = milliseconds; }

protected:
    // Loss of connection 0 is the owner's to handle; a later one is closed
    // and removed here.
    void ConnectionBroken(size_t index) override;

private:
    struct Pending {
        wxSocketBase* socket = nullptr;
        std::string buffer;
        wxString nonce;
        wxString peer;
        long long since = 0;
    };

    void OnListenEvent(wxSocketEvent& event);
    void OnConnectionEvent(wxSocketEvent& event);
    void OnPendingTimer(wxTimerEvent& event);
    void Accept();
    // Handles what a pending peer sent: frames other than the answer are
    // dropped; the answer either admits the peer or closes it.
    void ReadPending(size_t index);
    void DropPending(size_t index);
    bool SendHandshake(wxSocketBase* socket, const MessageData& message);

    wxString m_key;
    // Without a key that was given, only the user's own key protects the
    // server, and only peers on this machine are let in.
    bool m_localOnly;
    wxSocketServer* m_listener = nullptr;
    std::vector<std::unique_ptr<Pending>> m_pending;
    wxTimer m_pendingTimer;
    long long m_authenticationTimeoutMs = kAuthenticationTimeoutSeconds * 1000LL;
};
