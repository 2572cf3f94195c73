#pragma once

#include "SocketMessage.h"

// The controller's end of the TCP transport: one connection to a harness
// server. Connect succeeds only once the server has accepted our answer to its
// challenge (the key is BENCHMARK_HARNESS_KEY, empty when unset), so a
// connected ClientMessage is an authenticated one. Its socket then reports
// input and loss to the owner under the transport's event id.
class ClientMessage : public SocketMessage {
public:
    static constexpr int kConnectTimeoutSeconds = 2;

    ClientMessage(wxEvtHandler* owner, int id, const wxString& address, unsigned short port);

    // Connects and answers the server's challenge, waiting at most the
    // connect time-out for each; false (and no socket left behind) when the
    // host is unknown, nothing answers, or the server refuses the key.
    bool Connect() override;

private:
    bool Authenticate(wxSocketBase* socket, std::string& leftover);
    // Waits for the next frame of the handshake until the deadline.
    bool ReadHandshakeFrame(wxSocketBase* socket, std::string& buffer, MessageData& message,
                            long long deadlineMs);

    wxString m_key;
};
