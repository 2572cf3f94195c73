#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

// A loopback socket bound to a random port, listening (a reachable probe
// site) or not (connections are refused at once).
class LoopbackPort {
public:
    explicit LoopbackPort(bool listening)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // A bound socket that never listens refuses connections, giving tests a port that is known
        // not to answer.
        if (listening)
            ::listen(m_fd, 8);
    }
    ~LoopbackPort() { ::close(m_fd); }
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    unsigned short Port() const { return m_port; }
    // Gives the address as host:port text.
    std::string HostPort() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    int m_fd = -1;
    unsigned short m_port = 0;
};
