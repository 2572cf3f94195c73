/*
 * Probes internet reachability. IsConnected reads a host and optional port from the environment,
 * and SplitHostPort validates them. CanConnect resolves the host to its first IPv4 address and
 * starts a non-blocking TCP connect. FinishConnect waits for a pending connect with a poll
 * time-out. ScopedSocket closes the socket on every return path, and nothing is ever sent.
 */
#include "InternetProbe.h"

#include <wx/log.h>
#include <wx/utils.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Only ASCII letters, digits, dot, hyphen and underscore pass, so a name with a space, slash or
// non-ASCII letter fails the split.
bool IsHostNameCharacter(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// A socket descriptor closed when it goes out of scope.
class ScopedSocket {
public:
    // Owns the descriptor; copying is deleted so it is closed exactly once.
    explicit ScopedSocket(int fd) : m_fd(fd) {}
    ~ScopedSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ScopedSocket(const ScopedSocket&) = delete;
    ScopedSocket& operator=(const ScopedSocket&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Waits for a non-blocking connect to finish; false on time-out or error.
bool FinishConnect(int fd, int timeoutMilliseconds)
{
    pollfd pending{fd, POLLOUT, 0};
    int ready;
    do {
        // Retries when a signal interrupts poll; each retry starts the full time-out again.
        ready = ::poll(&pending, 1, timeoutMilliseconds);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    int error = 0;
    socklen_t length = sizeof(error);
    // Being writable does not mean the connect succeeded: SO_ERROR holds its result, such as
    // ECONNREFUSED, and only 0 counts.
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

} // namespace

bool InternetProbe::IsConnected()
{
    wxString setting;
    // A setting that is unset or only whitespace falls back to the default host and port.
    if (!wxGetEnv(kHostSetting, &setting) || setting.Trim().Trim(false).empty())
        setting = kDefaultHost;
    wxString host;
    unsigned short port = 0;
    if (!SplitHostPort(setting, 80, host, port)) {
        wxLogWarning("%s: the setting %s is not a host with an optional port: \"%s\"",
                     "InternetProbe::IsConnected", kHostSetting, setting);
        return false;
    }
    const bool connected = CanConnect(host, port, kTimeoutMilliseconds);
    wxLogVerbose("%s: %s:%u %s", "InternetProbe::IsConnected", host, static_cast<unsigned>(port),
                 connected ? "reachable" : "not reachable");
    return connected;
}

bool InternetProbe::SplitHostPort(const wxString& text, unsigned short defaultPort, wxString& host,
                                  unsigned short& port)
{
    host.clear();
    port = defaultPort;
    const wxString trimmed = wxString(text).Trim().Trim(false);
    // Only the first colon splits, so "a:b:c" gives the name "a" and the digits "b:c", which
    // IsNumber rejects.
    const size_t colon = trimmed.find(':');
    const wxString name = trimmed.substr(0, colon);
    if (name.empty())
        return false;
    for (wxUniChar c : name) {
        if (!IsHostNameCharacter(c))
            return false;
    }
    if (colon != wxString::npos) {
        const wxString digits = trimmed.substr(colon + 1);
        unsigned long value = 0;
        // Up to five digits with a value from 1 to 65535. "host:080" gives port 80, while
        // "host:0", "host:65536" and "host:" fail.
        if (digits.empty() || digits.length() > 5 || !digits.IsNumber() || !digits.ToULong(&value) ||
            value == 0 || value > 65535)
            return false;
        port = static_cast<unsigned short>(value);
    }
    host = name;
    return true;
}

bool InternetProbe::CanConnect(const wxString& host, unsigned short port, int timeoutMilliseconds)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string name = host.ToStdString();
    // The hints restrict results to IPv4 stream addresses, and only the first result is used.
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    sockaddr_in address{};
    // That first result is an AF_INET address, so it fits sockaddr_in; it is copied before
    // freeaddrinfo releases the list.
    std::memcpy(&address, found->ai_addr, sizeof(address));
    ::freeaddrinfo(found);
    address.sin_port = htons(port);

    ScopedSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.Get() < 0)
        return false;
    // A non-blocking connect may finish at once, for example to a local address. Otherwise
    // EINPROGRESS means it is pending and the wait decides.
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        return true;
    return errno == EINPROGRESS && FinishConnect(socket.Get(), timeoutMilliseconds);
}
