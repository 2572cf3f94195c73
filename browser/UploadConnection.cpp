/*
 * Wraps a single IPv4 TCP socket for the uploader. LookUp resolves a name to an address, Connect
 * opens the socket, SendAll and ReceiveResponse move the bytes, and Close or the destructor
 * release the descriptor. m_fd is -1 whenever no socket is open; SendAll then fails and
 * ReceiveResponse returns nothing. Connect waits for the handshake on a non-blocking socket with
 * poll, then switches to blocking mode with send and receive time-outs. ReceiveResponse stops
 * early once IsCompleteMessage sees a full header and body.
 */
#include "UploadConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

// Splits milliseconds into seconds and microseconds: 20000 gives 20 s and 0 us, and 1500 gives 1 s
// and 500000 us.
timeval ToTimeval(int milliseconds)
{
    timeval value{};
    value.tv_sec = milliseconds / 1000;
    value.tv_usec = (milliseconds % 1000) * 1000;
    return value;
}

// Each byte goes to tolower as an unsigned char, so bytes above 0x7F are never passed as negative
// values.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

UploadConnection::~UploadConnection()
{
    Close();
}

bool UploadConnection::LookUp(const std::string& host, unsigned short port, sockaddr_in& address,
                              std::string& reason)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // No service is given, so the port in the result is zero and is set below; only AF_INET
    // results are requested, so the first entry holds a sockaddr_in of the copied size.
    const int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (status != 0 || found == nullptr) {
        reason = status != 0 ? ::gai_strerror(status) : "no IPv4 address";
        return false;
    }
    std::memcpy(&address, found->ai_addr, sizeof(address));
    ::freeaddrinfo(found);
    address.sin_port = htons(port);
    return true;
}

bool UploadConnection::Connect(const sockaddr_in& address)
{
    // Any earlier socket is closed first, so calling Connect twice does not leak a descriptor.
    Close();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0)
        return false;
    bool connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    // A non-blocking connect normally returns EINPROGRESS. poll then waits up to the connect
    // time-out for the socket to become writable, restarting on EINTR, and SO_ERROR tells whether
    // the handshake succeeded. A poll time-out gives ready 0 and counts as failure.
    if (!connected && errno == EINPROGRESS) {
        pollfd pending{m_fd, POLLOUT, 0};
        int ready;
        do {
            ready = ::poll(&pending, 1, kConnectTimeoutMilliseconds);
        } while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t length = sizeof(error);
        connected = ready > 0 && ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    if (!connected) {
        Close();
        return false;
    }
    // Blocking from here on, bounded by the transfer time-outs.
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    const timeval timeout = ToTimeval(kTransferTimeoutMilliseconds);
    ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    return true;
}

bool UploadConnection::SendAll(std::string_view bytes)
{
    if (m_fd < 0)
        return false;
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a closed peer into a send error instead of SIGPIPE; a partial send
        // removes only the sent prefix, and the loop continues with the rest.
        const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string UploadConnection::ReceiveResponse(std::size_t limit)
{
    std::string response;
    if (m_fd < 0)
        return response;
    while (response.size() < limit && !IsCompleteMessage(response)) {
        char buffer[1024];
        // Each receive asks for no more than the remaining room, so the result never exceeds
        // limit: with limit 1000 and 900 bytes held, at most 100 are requested.
        const std::size_t wanted = std::min(sizeof(buffer), limit - response.size());
        const ssize_t received = ::recv(m_fd, buffer, wanted, 0);
        if (received < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed, and a negative value other than EINTR includes the receive
        // time-out; either ends the loop with what has arrived.
        if (received <= 0)
            break;
        response.append(buffer, static_cast<std::size_t>(received));
    }
    return response;
}

void UploadConnection::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool UploadConnection::IsCompleteMessage(std::string_view bytes)
{
    const std::size_t headerEnd = bytes.find("\r\n\r\n");
    if (headerEnd == std::string_view::npos)
        return false;
    const std::string header = Lower(bytes.substr(0, headerEnd));
    // The field is matched after a CR LF, so it must begin a header line and the status line is
    // never taken for it; lower-casing lets the name match in any case.
    const std::string field = "\r\ncontent-length:";
    const std::size_t at = header.find(field);
    if (at == std::string::npos)
        return false;
    std::size_t position = at + field.size();
    while (position < header.size() && (header[position] == ' ' || header[position] == '\t'))
        ++position;
    std::size_t length = 0;
    bool anyDigit = false;
    for (; position < header.size() && std::isdigit(static_cast<unsigned char>(header[position])); ++position) {
        anyDigit = true;
        length = length * 10 + static_cast<std::size_t>(header[position] - '0');
        // A length above 2^30 counts as incomplete, which also keeps length * 10 from overflowing;
        // the receive loop then ends only by the limit, a close or the time-out.
        if (length > (1u << 30))
            return false;
    }
    // headerEnd + 4 never exceeds the size, because the terminator was found. With the header
    // ending at 40 and 50 bytes held, the body is 6 bytes, which is complete for Content-Length 6.
    return anyDigit && bytes.size() - (headerEnd + 4) >= length;
}
