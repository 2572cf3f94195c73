#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <string>
#include <string_view>

// One blocking TCP connection to the result upload server, with time-outs on
// connecting, sending and receiving so that an unresponsive server cannot
// hold the window for ever. Closed when the object goes away.
class UploadConnection {
public:
    static constexpr int kConnectTimeoutMilliseconds = 10000;
    static constexpr int kTransferTimeoutMilliseconds = 20000;

    UploadConnection() = default;
    ~UploadConnection();
    UploadConnection(const UploadConnection&) = delete;
    UploadConnection& operator=(const UploadConnection&) = delete;

    // The first IPv4 address of the host name, with the port; false (and the
    // resolver's reason) when the lookup fails.
    static bool LookUp(const std::string& host, unsigned short port, sockaddr_in& address, std::string& reason);

    bool Connect(const sockaddr_in& address);
    // Sends every byte; false when the peer or the time-out stops it first.
    bool SendAll(std::string_view bytes);
    // Receives one response of at most limit bytes: until the connection is
    // closed, the limit is reached, the time-out passes, or an HTTP message
    // with a Content-Length is complete. A server may deliver its answer in
    // several pieces, so a single receive would lose part of it.
    std::string ReceiveResponse(std::size_t limit);
    void Close();

    // Whether the bytes hold a complete HTTP message (header and the body
    // its Content-Length announces).
    static bool IsCompleteMessage(std::string_view bytes);

private:
    int m_fd = -1;
};
