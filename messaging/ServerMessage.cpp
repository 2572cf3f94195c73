/*
 * Runs the listening side of the harness transport and keeps each new TCP peer behind the
 * challenge-response handshake before the base class's connection list sees it. Accept screens a
 * socket by pending count and address, sends the nonce and parks the socket in m_pending.
 * OnConnectionEvent routes socket events either to ReadPending, which waits for the answer and
 * promotes a verified peer into m_connections, or to the owner for admitted connections.
 * OnPendingTimer closes peers that stay silent too long. List changes in this file happen under
 * m_lock, which the base class's send and receive paths also take.
 */
#include "ServerMessage.h"

#include "PeerAuthentication.h"

#include <wx/log.h>
#include <wx/thread.h>
#include <wx/time.h>

#include <algorithm>

namespace {

// Size cap for a frame from an unauthenticated peer; a larger announced length closes the peer
// instead of making the server buffer its data.
constexpr size_t kMaxHandshakeFrame = 4096;

long long NowMs()
{
    return wxGetLocalTimeMillis().GetValue();
}

}  // namespace

ServerMessage::ServerMessage(wxEvtHandler* owner, int id, const wxString& address, unsigned short port)
    : SocketMessage(owner, id, address, port),
      m_key(PeerAuthentication::HarnessKey()),
      m_localOnly(!PeerAuthentication::HarnessKeyIsShared()),
      m_pendingTimer(this)
{
    // Listener events and connection events arrive under different ids, so one object can tell an
    // incoming connection from traffic on an accepted socket.
    Bind(wxEVT_SOCKET, &ServerMessage::OnListenEvent, this, kListenEventId);
    Bind(wxEVT_SOCKET, &ServerMessage::OnConnectionEvent, this, m_eventId);
    Bind(wxEVT_TIMER, &ServerMessage::OnPendingTimer, this, m_pendingTimer.GetId());
}

ServerMessage::~ServerMessage()
{
    m_pendingTimer.Stop();
    wxCriticalSectionLocker locker(m_lock);
    for (auto& pending : m_pending)
        DestroySocket(pending->socket);
    m_pending.clear();
    for (auto& connection : m_connections)
        DestroySocket(connection->socket);
    m_connections.clear();
    if (m_listener != nullptr)
        DestroySocket(m_listener);
    m_listener = nullptr;
}

bool ServerMessage::Connect()
{
    wxCriticalSectionLocker locker(m_lock);
    // A server that already has an admitted controller does not restart listening, and an empty
    // host is refused.
    if (m_host.empty() || !m_connections.empty())
        return false;
    // The harness connects again after a sleep; a listener that still works
    // is kept, so that the port cannot be lost in between.
    if (m_listener != nullptr && m_listener->IsOk())
        return true;
    if (m_listener != nullptr)
        DestroySocket(m_listener);
    m_listener = nullptr;
    // Any peer could answer the challenge under an empty key.
    if (m_key.empty()) {
        wxLogError("%s: there is no harness key to check peers with; not listening", "ServerMessage::Connect");
        return false;
    }

    wxIPV4address address;
    if (!address.Hostname(m_host) || !address.Service(m_port)) {
        wxLogError("%s: cannot listen on %s:%d", "ServerMessage::Connect", m_host, static_cast<int>(m_port));
        return false;
    }
    auto* listener = new wxSocketServer(address, wxSOCKET_NOWAIT | wxSOCKET_REUSEADDR);
    if (!listener->IsOk()) {
        wxLogError("%s: cannot listen on %s:%d", "ServerMessage::Connect", m_host, static_cast<int>(m_port));
        DestroySocket(listener);
        return false;
    }
    listener->SetEventHandler(*this, kListenEventId);
    listener->SetNotify(wxSOCKET_CONNECTION_FLAG | wxSOCKET_LOST_FLAG);
    listener->Notify(true);
    m_listener = listener;
    if (m_localOnly)
        wxLogWarning("%s: BENCHMARK_HARNESS_KEY is not set: only this user's controllers on this machine can connect",
                     "ServerMessage::Connect");
    return true;
}

bool ServerMessage::Disconnect(int index)
{
    wxCriticalSectionLocker locker(m_lock);
    if (!SocketMessage::Disconnect(index))
        return false;
    // After the base class removes connection 0, the next controller becomes index 0. If it has
    // already buffered a complete frame, no new socket event will announce it, so one is posted
    // for the owner.
    if (index <= 0 && !m_connections.empty() && HasCompleteFrame(m_connections[0]->buffer))
        PostToOwner(wxSOCKET_INPUT, m_connections[0]->socket);
    return true;
}

unsigned short ServerMessage::GetListeningPort()
{
    wxCriticalSectionLocker locker(m_lock);
    wxIPV4address local;
    if (m_listener == nullptr || !m_listener->GetLocal(local))
        return 0;
    return local.Service();
}

int ServerMessage::GetPendingCount()
{
    wxCriticalSectionLocker locker(m_lock);
    return static_cast<int>(m_pending.size());
}

void ServerMessage::OnListenEvent(wxSocketEvent& event)
{
    if (event.GetSocketEvent() == wxSOCKET_CONNECTION)
        Accept();
}

void ServerMessage::Accept()
{
    wxCriticalSectionLocker locker(m_lock);
    if (m_listener == nullptr)
        return;
    wxSocketBase* socket = m_listener->Accept(false);
    if (socket == nullptr)
        return;
    if (!socket->IsConnected()) {
        DestroySocket(socket);
        return;
    }
    wxIPV4address peerAddress;
    wxString peer = "unknown peer";
    if (socket->GetPeer(peerAddress))
        peer = wxString::Format("%s:%d", peerAddress.IPAddress(), static_cast<int>(peerAddress.Service()));
    // Screening order: the pending cap first, then the loopback rule when no key was given.
    // Refused sockets are destroyed without any handshake.
    if (m_pending.size() >= kMaxPending) {
        wxLogError("%s: refused %s: too many connections are waiting to authenticate",
                   "ServerMessage::OnListenEvent", peer);
        DestroySocket(socket);
        return;
    }
    if (m_localOnly && !PeerAuthentication::IsLoopbackAddress(peerAddress.IPAddress())) {
        wxLogError("%s: refused %s: without BENCHMARK_HARNESS_KEY only this machine may connect",
                   "ServerMessage::OnListenEvent", peer);
        DestroySocket(socket);
        return;
    }
    // The accepted socket reports under the same event id as admitted ones, so OnConnectionEvent
    // tells the two apart by searching both lists.
    socket->SetFlags(wxSOCKET_NOWAIT);
    socket->SetEventHandler(*this, m_eventId);
    socket->SetNotify(wxSOCKET_INPUT_FLAG | wxSOCKET_LOST_FLAG);
    socket->Notify(true);

    auto pending = std::make_unique<Pending>();
    pending->socket = socket;
    pending->nonce = PeerAuthentication::NewNonce();
    pending->peer = peer;
    pending->since = NowMs();
    MessageData challenge(PeerAuthentication::kChallenge);
    challenge.SetString("nonce", pending->nonce);
    // If the challenge cannot be written within SendHandshake's two seconds, the peer is dropped
    // before it is ever listed as pending.
    if (!SendHandshake(socket, challenge)) {
        DestroySocket(socket);
        return;
    }
    wxLogVerbose("%s: %s connected, waiting for it to authenticate", "ServerMessage::OnListenEvent", peer);
    m_pending.push_back(std::move(pending));
    // One timer serves all pending peers and ticks at most once a second, or faster when the
    // timeout is shorter. With a 300 ms timeout it fires every 300 ms; with the default 10000 ms
    // it fires every 1000 ms.
    if (!m_pendingTimer.IsRunning())
        m_pendingTimer.Start(static_cast<int>(std::min<long long>(1000, m_authenticationTimeoutMs)));
}

bool ServerMessage::SendHandshake(wxSocketBase* socket, const MessageData& message)
{
    wxString text;
    message.Serialize(text);
    return WriteAll(socket, EncodeFrame(text), 2000);
}

void ServerMessage::OnConnectionEvent(wxSocketEvent& event)
{
    wxSocketBase* socket = event.GetSocket();
    const wxSocketNotify notification = event.GetSocketEvent();
    wxCriticalSectionLocker locker(m_lock);
    // Pending peers are searched first. A socket found there never reaches the owner, so the
    // harness sees nothing from an unauthenticated peer.
    for (size_t i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i]->socket != socket)
            continue;
        if (notification == wxSOCKET_INPUT) {
            ReadPending(i);
        } else if (notification == wxSOCKET_LOST) {
            wxLogVerbose("%s: %s left before authenticating", "ServerMessage::OnConnectionEvent",
                         m_pending[i]->peer);
            DropPending(i);
        }
        return;
    }
    for (size_t i = 0; i < m_connections.size(); ++i) {
        Connection& connection = *m_connections[i];
        if (connection.socket != socket)
            continue;
        if (notification == wxSOCKET_INPUT) {
            // Only connection 0 is announced to the owner. A later connection's bytes are drained
            // into its buffer, which re-arms the socket's input notification until that connection
            // moves to index 0.
            if (i == 0)
                PostToOwner(wxSOCKET_INPUT, socket);
            else
                ReadAvailable(connection);
        } else if (notification == wxSOCKET_LOST) {
            ConnectionBroken(i);
        }
        return;
    }
}

void ServerMessage::ConnectionBroken(size_t index)
{
    // Index 0, and any loss seen off the main thread, go to the base class's handling. Only on the
    // main thread is a later connection removed here directly.
    if (index == 0 || !wxThread::IsMain()) {
        SocketMessage::ConnectionBroken(index);
        return;
    }
    wxLogVerbose("%s: connection %d lost", "ServerMessage::ConnectionBroken", static_cast<int>(index));
    DestroySocket(m_connections[index]->socket);
    m_connections.erase(m_connections.begin() + static_cast<long>(index));
}

void ServerMessage::ReadPending(size_t index)
{
    Pending& pending = *m_pending[index];
    // A temporary Connection lets the base class's ReadAvailable fill the pending buffer. The
    // buffer is moved in and back out, so bytes read earlier are kept.
    Connection reading;
    reading.socket = pending.socket;
    reading.buffer = std::move(pending.buffer);
    ReadAvailable(reading);
    pending.buffer = std::move(reading.buffer);

    // Loops because one read may hold several frames. Stray frames before the answer are logged
    // and skipped, and the first answer frame ends the loop whether it passes or fails.
    for (;;) {
        wxString text;
        const FrameResult result = TakeFrame(pending.buffer, text, kMaxHandshakeFrame);
        if (result == FrameResult::Incomplete)
            return;
        if (result == FrameResult::TooLong) {
            wxLogError("%s: %s sent an oversized frame before authenticating; closing it",
                       "ServerMessage::OnConnectionEvent", pending.peer);
            DropPending(index);
            return;
        }
        MessageData message;
        message.Deserialize(text);
        if (message.GetId() != PeerAuthentication::kAnswer) {
            wxLogWarning("%s: dropped message %d from %s, which has not authenticated",
                         "ServerMessage::OnConnectionEvent", message.GetId(), pending.peer);
            continue;
        }
        wxString answer;
        message.GetString("mac", answer);
        MessageData verdict(PeerAuthentication::kResult);
        // A failed answer still gets a status 1 verdict, written without checking the result,
        // before the socket is closed.
        if (!PeerAuthentication::Verify(m_key, pending.nonce, answer)) {
            wxLogError("%s: %s failed to authenticate (wrong BENCHMARK_HARNESS_KEY); closing the connection",
                       "ServerMessage::OnConnectionEvent", pending.peer);
            verdict.SetInt("status", 1);
            SendHandshake(pending.socket, verdict);
            DropPending(index);
            return;
        }
        verdict.SetInt("status", 0);
        if (!SendHandshake(pending.socket, verdict)) {
            DropPending(index);
            return;
        }
        wxLogMessage("%s: controller at %s authenticated", "ServerMessage::OnConnectionEvent", pending.peer);
        auto connection = std::make_unique<Connection>();
        connection->socket = pending.socket;
        connection->buffer = std::move(pending.buffer);
        // Bytes after the answer frame belong to the admitted connection. Whether they already
        // hold a complete frame is checked now, and the socket pointer is saved, before the
        // pending entry and the Connection are moved away.
        const bool more = HasCompleteFrame(connection->buffer);
        wxSocketBase* socket = connection->socket;
        m_pending.erase(m_pending.begin() + static_cast<long>(index));
        AppendConnection(std::move(connection));
        // The owner hears of the connection before any input, so it can set up before reading. The
        // extra input event covers a frame that arrived together with the answer.
        PostToOwner(wxSOCKET_CONNECTION, socket);
        if (more)
            PostToOwner(wxSOCKET_INPUT, socket);
        return;
    }
}

void ServerMessage::DropPending(size_t index)
{
    DestroySocket(m_pending[index]->socket);
    m_pending.erase(m_pending.begin() + static_cast<long>(index));
}

void ServerMessage::OnPendingTimer(wxTimerEvent& /*event*/)
{
    wxCriticalSectionLocker locker(m_lock);
    const long long now = NowMs();
    // Counts down so that erasing entry i leaves the indexes still to visit unchanged.
    for (size_t i = m_pending.size(); i-- > 0;) {
        if (now - m_pending[i]->since < m_authenticationTimeoutMs)
            continue;
        wxLogError("%s: %s did not authenticate in time; closing the connection", "ServerMessage::OnPendingTimer",
                   m_pending[i]->peer);
        DropPending(i);
    }
    // The timer stops once no peer is waiting; Accept starts it again for the next one.
    if (m_pending.empty())
        m_pendingTimer.Stop();
}
