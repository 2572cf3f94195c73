#pragma once

// Sending one record to a loaded logger library. Header-only so that every
// sender (tarvik2014-log, and the benchmark that measures the path) uses the
// very same code.

#include "LogProtocol.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace logclient_detail {

inline std::string SystemError(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Closes the descriptor whichever way the send ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace logclient_detail

// Sends the record to the library listening at socketPath and waits until the
// library confirms that it keeps it. False with the reason in error otherwise;
// a false result means the record was not kept.
inline bool SendLogRecord(const std::string& socketPath, const std::string& record, std::string& error)
{
    using logclient_detail::Descriptor;
    using logclient_detail::SystemError;

    if (record.empty() || record.size() > kMaxRecordBytes) {
        error = "a record must hold 1 to " + std::to_string(kMaxRecordBytes) + " bytes";
        return false;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof(address.sun_path)) {
        error = "the logger socket path \"" + socketPath + "\" is not usable";
        return false;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);

    const Descriptor socketFd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (socketFd.Get() < 0) {
        error = SystemError("cannot create a socket");
        return false;
    }
    // A logger that stops answering must not hang the script for ever.
    const timeval timeout {kSendTimeoutSeconds, 0};
    setsockopt(socketFd.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    setsockopt(socketFd.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));

    int result;
    do {
        result = connect(socketFd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        error = SystemError(("no logger is listening at " + socketPath).c_str());
        return false;
    }
    ssize_t sent;
    do {
        sent = send(socketFd.Get(), record.data(), record.size(), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(record.size())) {
        error = sent < 0 ? SystemError("cannot send the record to the logger") : "the logger took part of the record only";
        return false;
    }
    char answer = 0;
    ssize_t received;
    do {
        received = recv(socketFd.Get(), &answer, 1, 0);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        error = (errno == EAGAIN || errno == EWOULDBLOCK)
            ? "the logger did not confirm the record within " + std::to_string(kSendTimeoutSeconds) + " seconds"
            : SystemError("no confirmation from the logger");
        return false;
    }
    if (received == 0) {
        error = "the logger closed the connection before confirming the record";
        return false;
    }
    if (answer != kRecordKept) {
        error = "the logger refused the record (too long, or the logger is full)";
        return false;
    }
    return true;
}
