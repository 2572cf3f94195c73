#pragma once

#include "EventPump.h"
#include "Message.h"
#include "PeerAuthentication.h"
#include "SocketMessage.h"

#include <wx/socket.h>
#include <wx/thread.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

// An owner that records the socket events its transport raises (and whether
// they came on the main thread) and, on input, takes one message as the
// controller and the harness do.
class SocketOwner : public wxEvtHandler {
public:
    explicit SocketOwner(int eventId) { Bind(wxEVT_SOCKET, &SocketOwner::OnSocket, this, eventId); }

    void SetTransport(Message* transport) { m_transport = transport; }
    int Count(wxSocketNotify notification) const
    {
        int count = 0;
        for (wxSocketNotify seen : notifications)
            count += seen == notification ? 1 : 0;
        return count;
    }

    std::vector<wxSocketNotify> notifications;
    std::vector<MessageData> received;
    bool allOnMainThread = true;

private:
    void OnSocket(wxSocketEvent& event)
    {
        allOnMainThread = allOnMainThread && wxThread::IsMain();
        notifications.push_back(event.GetSocketEvent());
        MessageData message;
        if (event.GetSocketEvent() == wxSOCKET_INPUT && m_transport != nullptr && m_transport->Receive(message, 0))
            received.push_back(message);
    }

    Message* m_transport = nullptr;
};

// A plain blocking TCP peer on 127.0.0.1, for putting exact bytes on the wire
// and for playing a server that misbehaves.
class RawPeer {
public:
    RawPeer() = default;
    ~RawPeer() { Close(); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool Connect(unsigned short port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(port);
        return ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // Listens on a free loopback port and returns it. Nothing is accepted:
    // once the backlog is full, further connection attempts go unanswered.
    unsigned short Listen(int backlog = 4)
    {
        m_listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listenFd, backlog);
        socklen_t length = sizeof address;
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    // Starts connecting without waiting for the outcome.
    void ConnectWithoutWaiting(unsigned short port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address = Loopback(port);
        ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    void Write(const std::string& bytes) { ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void WriteMessage(const MessageData& message) { Write(Frame(message)); }
    // The next frame, pumping the event loop while waiting; false after the
    // peer closed or nothing came in time.
    bool ReadMessage(EventPump& pump, MessageData& message)
    {
        for (int round = 0; round < 5000; ++round) {
            wxString text;
            if (SocketMessage::TakeFrame(m_buffer, text) == SocketMessage::FrameResult::Complete) {
                message.Deserialize(text);
                return true;
            }
            pollfd waiting{m_fd, POLLIN, 0};
            if (::poll(&waiting, 1, 0) > 0) {
                char chunk[4096];
                const ssize_t count = ::recv(m_fd, chunk, sizeof chunk, 0);
                if (count <= 0)
                    return false;
                m_buffer.append(chunk, static_cast<size_t>(count));
                continue;
            }
            pump.Once();
        }
        return false;
    }
    // Answers the server's challenge with key; true when it accepted.
    bool Authenticate(EventPump& pump, const wxString& key)
    {
        MessageData challenge;
        wxString nonce;
        if (!ReadMessage(pump, challenge) || !challenge.GetString("nonce", nonce))
            return false;
        MessageData answer(PeerAuthentication::kAnswer);
        answer.SetString("mac", PeerAuthentication::Answer(key, nonce));
        WriteMessage(answer);
        MessageData result;
        int status = -1;
        return ReadMessage(pump, result) && result.GetInt("status", status) && status == 0;
    }
    // Whether the peer closed the connection (pumping while it waits).
    bool ClosedByPeer(EventPump& pump)
    {
        MessageData ignored;
        while (ReadMessage(pump, ignored)) {
        }
        char byte;
        return ::recv(m_fd, &byte, 1, MSG_DONTWAIT) == 0;
    }
    // Closes with a reset instead of an orderly end.
    void Abort()
    {
        linger reset{1, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        Close();
    }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_listenFd >= 0)
            ::close(m_listenFd);
        m_fd = m_listenFd = -1;
    }

    static std::string Frame(const MessageData& message)
    {
        wxString text;
        message.Serialize(text);
        return SocketMessage::EncodeFrame(text);
    }

    static sockaddr_in Loopback(unsigned short port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

private:
    int m_fd = -1;
    int m_listenFd = -1;
    std::string m_buffer;
};
