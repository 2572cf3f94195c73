#include "ClientMessage.h"

#include "PeerAuthentication.h"

#include <wx/log.h>
#include <wx/thread.h>
#include <wx/time.h>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace {

// Handshake frames are a few dozen bytes; anything longer is not a harness.
constexpr size_t kMaxHandshakeFrame = 4096;

}  // namespace

ClientMessage::ClientMessage(wxEvtHandler* owner, int id, const wxString& address, unsigned short port)
    : SocketMessage(owner, id, address, port), m_key(PeerAuthentication::HarnessKey())
{
}

bool ClientMessage::Connect()
{
    wxCriticalSectionLocker locker(m_lock);
    if (m_host.empty() || !m_connections.empty())
        return false;

    wxIPV4address address;
    if (!address.Hostname(m_host) || !address.Service(m_port)) {
        wxLogError("%s: unknown harness address %s", "ClientMessage::Connect", m_host);
        return false;
    }
    // On the main thread the connection is started without blocking (a
    // blocking connect would wait for the system's own, far longer,
    // time-out), then waited for with wxSOCKET_BLOCK set: that wait does not
    // run the event loop, whose handlers could otherwise re-enter the
    // controller half-way through. A non-blocking wx socket is driven by the
    // main thread's event loop, so from any other thread the connect blocks.
    auto* socket = new wxSocketClient(wxThread::IsMain() ? wxSOCKET_NONE : wxSOCKET_BLOCK);
    socket->Notify(false);
    bool connected = socket->Connect(address, false);
    socket->SetFlags(wxSOCKET_BLOCK);
    // A connection still in progress is waited for; a refused one is not.
    if (!connected && socket->LastError() == wxSOCKET_WOULDBLOCK)
        connected = socket->WaitOnConnect(kConnectTimeoutSeconds, 0) && socket->IsConnected();
    if (!connected) {
        wxLogVerbose("%s: no harness answered at %s:%d", "ClientMessage::Connect", m_host,
                     static_cast<int>(m_port));
        DestroySocket(socket);
        return false;
    }
    std::string leftover;
    if (!Authenticate(socket, leftover)) {
        DestroySocket(socket);
        return false;
    }

    socket->SetFlags(wxSOCKET_NOWAIT);
    if (m_owner != nullptr) {
        socket->SetEventHandler(*m_owner, m_eventId);
        socket->SetNotify(wxSOCKET_INPUT_FLAG | wxSOCKET_LOST_FLAG);
        socket->Notify(true);
    }
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    connection->buffer = std::move(leftover);
    const bool pending = HasCompleteFrame(connection->buffer);
    AppendConnection(std::move(connection));
    if (pending)
        PostToOwner(wxSOCKET_INPUT, socket);
    return true;
}

bool ClientMessage::Authenticate(wxSocketBase* socket, std::string& buffer)
{
    const long long deadline = wxGetLocalTimeMillis().GetValue() + kConnectTimeoutSeconds * 1000LL;
    MessageData challenge;
    wxString nonce;
    if (!ReadHandshakeFrame(socket, buffer, challenge, deadline) ||
        challenge.GetId() != PeerAuthentication::kChallenge || !challenge.GetString("nonce", nonce)) {
        wxLogError("%s: %s:%d did not send a harness challenge", "ClientMessage::Connect", m_host,
                   static_cast<int>(m_port));
        return false;
    }
    MessageData answer(PeerAuthentication::kAnswer);
    answer.SetString("mac", PeerAuthentication::Answer(m_key, nonce));
    wxString text;
    answer.Serialize(text);
    if (!WriteAll(socket, EncodeFrame(text), kConnectTimeoutSeconds * 1000)) {
        wxLogError("%s: could not answer the harness challenge", "ClientMessage::Connect");
        return false;
    }
    MessageData result;
    int status = -1;
    if (!ReadHandshakeFrame(socket, buffer, result, deadline) || result.GetId() != PeerAuthentication::kResult ||
        !result.GetInt("status", status) || status != 0) {
        wxLogError("%s: the harness at %s:%d refused our key (BENCHMARK_HARNESS_KEY)", "ClientMessage::Connect",
                   m_host, static_cast<int>(m_port));
        return false;
    }
    return true;
}

bool ClientMessage::ReadHandshakeFrame(wxSocketBase* socket, std::string& buffer, MessageData& message,
                                       long long deadlineMs)
{
    // Read on the descriptor: the socket's notifications are off until the
    // handshake is over, and nothing of it may reach the owner.
    const int fd = static_cast<int>(socket->GetSocket());
    for (;;) {
        wxString text;
        switch (TakeFrame(buffer, text, kMaxHandshakeFrame)) {
        case FrameResult::Complete:
            message.Deserialize(text);
            return true;
        case FrameResult::TooLong:
            return false;
        case FrameResult::Incomplete:
            break;
        }
        const long long left = deadlineMs - wxGetLocalTimeMillis().GetValue();
        if (left <= 0)
            return false;
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char chunk[4096];
        const ssize_t count = ::recv(fd, chunk, sizeof chunk, 0);
        if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (count <= 0)
            return false;  // closed by the server, or failed
        buffer.append(chunk, static_cast<size_t>(count));
    }
}
