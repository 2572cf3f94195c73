#pragma once

#include "Message.h"

#include <wx/socket.h>

#include <memory>
#include <string>
#include <vector>

// The TCP transport's common part: the list of connected sockets (index 0 is
// the oldest) and the framing. A message travels as its text form, one byte a
// character (the low 8 bits of each UTF-16 code unit), behind a 4-byte
// little-endian count of those bytes; frames follow each other directly.
//
// Bytes are read from a socket into that connection's buffer and frames are
// taken from the buffer, one per Receive: a frame that arrives in pieces waits
// there until it is whole, and when a read brought more than one frame the
// owner is told again, since the socket itself has nothing left to announce.
class SocketMessage : public Message {
public:
    // Longest frame accepted from a peer; a longer length can only be a
    // broken or hostile stream and ends the connection.
    static constexpr size_t kMaxFrameLength = 256u * 1024 * 1024;
    // How long a send may wait for a peer that does not read.
    static constexpr int kSendTimeoutMs = 30000;

    SocketMessage(wxEvtHandler* owner, int eventId, const wxString& address, unsigned short port);
    ~SocketMessage() override;
    SocketMessage(const SocketMessage&) = delete;
    SocketMessage& operator=(const SocketMessage&) = delete;

    bool IsConnected(int index) override;
    bool Disconnect(int index) override;
    bool Send(const MessageData& message, bool post, int index) override;
    bool Receive(MessageData& message, int index) override;
    bool HasData(int index) override;
    int GetConnectionCount() override;
    int FindConnection(wxSocketBase* socket) override;

    const wxString& GetHost() const { return m_host; }
    unsigned short GetPort() const { return m_port; }

    // The frame for a text form.
    static std::string EncodeFrame(const wxString& text);
    enum class FrameResult { Complete, Incomplete, TooLong };
    // Takes the first frame off the front of buffer when it is whole.
    static FrameResult TakeFrame(std::string& buffer, wxString& text, size_t maxLength = kMaxFrameLength);
    static bool HasCompleteFrame(const std::string& buffer);

protected:
    struct Connection {
        wxSocketBase* socket = nullptr;  // owned; released with Destroy()
        std::string buffer;              // bytes read and not yet taken as frames
        bool lost = false;               // the peer went away; kept until Disconnect
    };

    // Writes all of data to the socket, waiting while the peer's window is
    // full; false when the socket failed or the wait ran out.
    static bool WriteAll(wxSocketBase* socket, const std::string& data, int timeoutMs = kSendTimeoutMs);
    // Appends what the socket has waiting to the buffer, without waiting.
    static void ReadAvailable(Connection& connection);
    static bool SocketReadable(wxSocketBase* socket);
    static void DestroySocket(wxSocketBase* socket);
    bool IsConnectionUp(const Connection& connection) const;
    // Index of the connection that should serve a call with index.
    int PickForReading(int index);
    // Tells the owner, through its event queue, as the socket would.
    void PostToOwner(wxSocketNotify notification, wxSocketBase* socket);
    void AppendConnection(std::unique_ptr<Connection> connection);

    wxString m_host;
    unsigned short m_port;
    std::vector<std::unique_ptr<Connection>> m_connections;
};
