/*
 * Implements the TCP transport: each connection's bytes collect in its own buffer and are cut into
 * length-prefixed frames, each carrying one serialized MessageData. Send serializes a message once
 * and writes the frame to one or every live connection with a deadline-bound write on the raw
 * descriptor. Receive picks a connection, drains its socket into the buffer and takes one frame.
 * Events for the owner are queued through PostToOwner. The public operations take m_lock, so a
 * worker thread and the event loop do not interleave frames or list changes.
 */
#include "SocketMessage.h"

#include "AnsiCodePage.h"

#include <wx/log.h>

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>

SocketMessage::SocketMessage(wxEvtHandler* owner, int eventId, const wxString& address, unsigned short port)
    : Message(owner, eventId), m_host(address), m_port(port)
{
}

SocketMessage::~SocketMessage()
{
    wxCriticalSectionLocker locker(m_lock);
    for (auto& connection : m_connections)
        DestroySocket(connection->socket);
    m_connections.clear();
}

std::string SocketMessage::EncodeFrame(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length() + 4);
    bytes.resize(4);
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUint32 code = static_cast<wxUint32>(*it);
        // Each character adds only the low byte of its code, or of each of its two UTF-16 units
        // when it lies beyond the basic plane; 'A' (0x41) adds the single byte 0x41.
        if (code > 0xFFFF) {
            // Characters beyond the basic plane are two UTF-16 code units.
            const wxUint32 offset = code - 0x10000;
            bytes += static_cast<char>((0xD800 + (offset >> 10)) & 0xFF);
            bytes += static_cast<char>((0xDC00 + (offset & 0x3FF)) & 0xFF);
        } else {
            bytes += static_cast<char>(code & 0xFF);
        }
    }
    const wxUint32 length = static_cast<wxUint32>(bytes.size() - 4);
    // The length is written little-endian, so a 5-byte body gives the prefix 05 00 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    return bytes;
}

namespace {

bool FrameLength(const std::string& buffer, size_t& length)
{
    if (buffer.size() < 4)
        return false;
    length = 0;
    // Reads the prefix back from byte 3 down to byte 0, so 05 00 00 00 yields 5.
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char>(buffer[i]);
    return true;
}

}  // namespace

SocketMessage::FrameResult SocketMessage::TakeFrame(std::string& buffer, wxString& text, size_t maxLength)
{
    size_t length = 0;
    if (!FrameLength(buffer, length))
        return FrameResult::Incomplete;
    // The length is judged before the body arrives, so an oversized announcement is caught without
    // buffering it. The buffer is untouched unless a whole frame is taken.
    if (length > maxLength)
        return FrameResult::TooLong;
    if (buffer.size() - 4 < length)
        return FrameResult::Incomplete;
    text = WidenAnsi(std::string_view(buffer).substr(4, length));
    // The frame and its prefix are removed together, leaving any following frame at the front of
    // the buffer.
    buffer.erase(0, length + 4);
    return FrameResult::Complete;
}

bool SocketMessage::HasCompleteFrame(const std::string& buffer)
{
    size_t length = 0;
    return FrameLength(buffer, length) && buffer.size() - 4 >= length;
}

bool SocketMessage::WriteAll(wxSocketBase* socket, const std::string& data, int timeoutMs)
{
    // Written on the descriptor itself: wx would run the event loop while it
    // waits for a slow peer, and a send may come from an action's worker
    // thread. The transport's lock keeps frames whole.
    const int fd = static_cast<int>(socket->GetSocket());
    if (fd < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t sent = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (sent > 0) {
            done += static_cast<size_t>(sent);
            continue;
        }
        // An interrupted send is retried at once. EAGAIN, or a send that wrote nothing, waits for
        // writability until the deadline; any other error fails the write.
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd waiting{fd, POLLOUT, 0};
        // A poll timeout is not an error here: the loop tries the send again, and the deadline
        // check ends it.
        if (::poll(&waiting, 1, static_cast<int>(left)) < 0 && errno != EINTR)
            return false;
    }
    return true;
}

void SocketMessage::ReadAvailable(Connection& connection)
{
    char chunk[65536];
    for (;;) {
        // The socket does not wait (wxSOCKET_NOWAIT); reading also re-arms
        // its input notification.
        connection.socket->Read(chunk, sizeof chunk);
        const wxUint32 count = connection.socket->LastReadCount();
        connection.buffer.append(chunk, count);
        // A full 64 KiB chunk means more may be waiting, so reading continues; a short read means
        // the socket is drained for now.
        if (count < sizeof chunk)
            return;
    }
}

bool SocketMessage::SocketReadable(wxSocketBase* socket)
{
    const int fd = static_cast<int>(socket->GetSocket());
    if (fd < 0)
        return false;
    pollfd waiting{fd, POLLIN, 0};
    return ::poll(&waiting, 1, 0) > 0 && (waiting.revents & POLLIN) != 0;
}

void SocketMessage::DestroySocket(wxSocketBase* socket)
{
    if (socket == nullptr)
        return;
    socket->Notify(false);
    socket->Destroy();
}

bool SocketMessage::IsConnectionUp(const Connection& connection) const
{
    return !connection.lost && connection.socket != nullptr && connection.socket->IsConnected();
}

bool SocketMessage::IsConnected(int index)
{
    wxCriticalSectionLocker locker(m_lock);
    if (index < 0) {
        for (const auto& connection : m_connections)
            if (IsConnectionUp(*connection))
                return true;
        return false;
    }
    return index < static_cast<int>(m_connections.size()) && IsConnectionUp(*m_connections[index]);
}

bool SocketMessage::Disconnect(int index)
{
    wxCriticalSectionLocker locker(m_lock);
    if (index < 0) {
        for (auto& connection : m_connections)
            DestroySocket(connection->socket);
        m_connections.clear();
        return true;
    }
    if (index >= static_cast<int>(m_connections.size()))
        return false;
    DestroySocket(m_connections[index]->socket);
    m_connections.erase(m_connections.begin() + index);
    return true;
}

bool SocketMessage::Send(const MessageData& message, bool /*post*/, int index)
{
    wxCriticalSectionLocker locker(m_lock);
    // A negative index sends to every live connection; an index past the end fails before anything
    // is serialized.
    if (index >= static_cast<int>(m_connections.size()))
        return false;
    wxString text;
    message.Serialize(text);
    if (text.empty())
        return false;
    const std::string frame = EncodeFrame(text);
    bool sent = false;
    for (size_t i = 0; i < m_connections.size(); ++i) {
        if (index >= 0 && static_cast<int>(i) != index)
            continue;
        Connection& connection = *m_connections[i];
        if (!IsConnectionUp(connection))
            continue;
        if (!WriteAll(connection.socket, frame)) {
            // A frame cut short leaves the stream unusable.
            connection.socket->Close();
            connection.lost = true;
            wxLogError("%s: failed to send message %d on connection %d", "SocketMessage::Send",
                       message.GetId(), static_cast<int>(i));
            PostToOwner(wxSOCKET_LOST, connection.socket);
            // The first failed connection ends the call, so connections after it get nothing for
            // this message.
            return false;
        }
        sent = true;
    }
    // True only when at least one connection took the frame; with no live connection it is false.
    return sent;
}

int SocketMessage::PickForReading(int index)
{
    // An explicit index is used even if nothing waits on it. -1 picks the first connection with a
    // buffered frame or a readable socket.
    if (index >= 0)
        return index < static_cast<int>(m_connections.size()) ? index : -1;
    for (size_t i = 0; i < m_connections.size(); ++i) {
        const Connection& connection = *m_connections[i];
        if (HasCompleteFrame(connection.buffer) || (IsConnectionUp(connection) && SocketReadable(connection.socket)))
            return static_cast<int>(i);
    }
    return -1;
}

bool SocketMessage::Receive(MessageData& message, int index)
{
    wxCriticalSectionLocker locker(m_lock);
    const int picked = PickForReading(index);
    if (picked < 0)
        return false;
    Connection& connection = *m_connections[picked];
    // A lost connection is not read from, but frames already in its buffer can still be taken.
    if (IsConnectionUp(connection))
        ReadAvailable(connection);
    wxString text;
    switch (TakeFrame(connection.buffer, text)) {
    case FrameResult::Incomplete:
        return false;
    case FrameResult::TooLong:
        wxLogError("%s: connection %d announced a frame too long to be a message; closing it",
                   "SocketMessage::Receive", picked);
        // The buffer is discarded because its remaining bytes can no longer be split into frames.
        connection.buffer.clear();
        connection.socket->Close();
        connection.lost = true;
        PostToOwner(wxSOCKET_LOST, connection.socket);
        return false;
    case FrameResult::Complete:
        break;
    }
    message.Deserialize(text);
    // Frames already buffered will not raise another socket event, so the owner is told again to
    // come back for the next one.
    if (HasCompleteFrame(connection.buffer))
        PostToOwner(wxSOCKET_INPUT, connection.socket);
    return true;
}

bool SocketMessage::HasData(int index)
{
    wxCriticalSectionLocker locker(m_lock);
    for (size_t i = 0; i < m_connections.size(); ++i) {
        if (index >= 0 && static_cast<int>(i) != index)
            continue;
        const Connection& connection = *m_connections[i];
        // Unlike PickForReading, a buffered frame counts here only on a live connection.
        if (IsConnectionUp(connection) && (HasCompleteFrame(connection.buffer) || SocketReadable(connection.socket)))
            return true;
    }
    return false;
}

int SocketMessage::GetConnectionCount()
{
    wxCriticalSectionLocker locker(m_lock);
    return static_cast<int>(m_connections.size());
}

int SocketMessage::FindConnection(wxSocketBase* socket)
{
    wxCriticalSectionLocker locker(m_lock);
    for (size_t i = 0; i < m_connections.size(); ++i)
        if (m_connections[i]->socket == socket)
            return static_cast<int>(i);
    return -1;
}

void SocketMessage::PostToOwner(wxSocketNotify notification, wxSocketBase* socket)
{
    if (m_owner == nullptr)
        return;
    wxSocketEvent event(m_eventId);
    // The socket is set as the event object so the owner can map it back to an index with
    // FindConnection. The event is queued, not handled inside this call.
    event.m_event = notification;
    event.m_clientData = nullptr;
    event.SetEventObject(socket);
    m_owner->AddPendingEvent(event);
}

void SocketMessage::AppendConnection(std::unique_ptr<Connection> connection)
{
    m_connections.push_back(std::move(connection));
}
