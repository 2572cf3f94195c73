#include "LogListener.h"

#include "LogProtocol.h"
#include "LogStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Senders served at once; more wait in the listen backlog.
constexpr std::size_t kMaxClients = 256;

constexpr const char* kSocketName = "/socket";

std::string SystemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

bool IsUsableFolder(const char* path)
{
    struct stat info {};
    return path != nullptr && path[0] == '/' && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Only the user the harness runs as may hand it records.
bool IsSameUser(int clientFd)
{
    ucred peer {};
    socklen_t size = sizeof(peer);
    return getsockopt(clientFd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

} // namespace

LogListener::LogListener(LogStore& store) : m_store(store), m_buffer(kMaxRecordBytes + 1) {}

LogListener::~LogListener()
{
    Stop();
}

bool LogListener::Start(std::string& error)
{
    if (!MakeSocketFolder(error))
        return false;
    if (!OpenSocket(error)) {
        Stop();
        return false;
    }
    try {
        m_thread = std::thread(&LogListener::Serve, this);
    } catch (const std::system_error& failure) {
        error = std::string("cannot start the listener thread: ") + failure.what();
        Stop();
        return false;
    }
    // Scripts started from now on inherit the path.
    setenv(kLoggerSocketVariable, m_socketPath.c_str(), 1);
    return true;
}

bool LogListener::MakeSocketFolder(std::string& error)
{
    // The per-user runtime folder is the natural home of a socket; /tmp serves
    // where there is none. Either way the socket gets a fresh folder of its own
    // (mode 0700), which is what keeps other users out.
    const char* const bases[] = {std::getenv("XDG_RUNTIME_DIR"), "/tmp"};
    for (const char* base : bases) {
        if (!IsUsableFolder(base))
            continue;
        std::string folder = std::string(base) + "/tarvik2014-logger-" + std::to_string(getpid()) + ".XXXXXX";
        if (folder.size() + std::strlen(kSocketName) >= sizeof(sockaddr_un::sun_path))
            continue;
        if (mkdtemp(folder.data()) == nullptr) {
            error = SystemError("cannot make a folder for the logger socket in " + std::string(base));
            continue;
        }
        m_folder = folder;
        m_socketPath = folder + kSocketName;
        return true;
    }
    if (error.empty())
        error = "no folder for the logger socket (XDG_RUNTIME_DIR and /tmp are not usable)";
    return false;
}

bool LogListener::OpenSocket(std::string& error)
{
    m_listenFd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listenFd < 0) {
        error = SystemError("cannot create the logger socket");
        return false;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);
    if (bind(m_listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) < 0) {
        error = SystemError("cannot bind the logger socket " + m_socketPath);
        return false;
    }
    // The folder already keeps others out; the socket itself says so too.
    if (chmod(m_socketPath.c_str(), S_IRUSR | S_IWUSR) < 0 || listen(m_listenFd, SOMAXCONN) < 0) {
        error = SystemError("cannot open the logger socket " + m_socketPath);
        return false;
    }
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0) {
        error = SystemError("cannot create the listener's wake-up event");
        return false;
    }
    return true;
}

void LogListener::Stop()
{
    if (m_thread.joinable()) {
        const uint64_t wake = 1;
        if (write(m_wakeFd, &wake, sizeof(wake)) != sizeof(wake))
            std::fprintf(stderr, "liblogserver: cannot wake the listener thread: %s\n", std::strerror(errno));
        m_thread.join();
    }
    for (int client : m_clients)
        close(client);
    m_clients.clear();
    if (m_listenFd >= 0)
        close(m_listenFd);
    if (m_wakeFd >= 0)
        close(m_wakeFd);
    m_listenFd = -1;
    m_wakeFd = -1;
    RemoveSocketFiles();
}

void LogListener::RemoveSocketFiles()
{
    if (!m_socketPath.empty()) {
        // Withdraw the path only if it is still ours: a library loaded later
        // in the same process may have published its own.
        const char* published = std::getenv(kLoggerSocketVariable);
        if (published != nullptr && m_socketPath == published)
            unsetenv(kLoggerSocketVariable);
        unlink(m_socketPath.c_str());
        m_socketPath.clear();
    }
    if (!m_folder.empty()) {
        rmdir(m_folder.c_str());
        m_folder.clear();
    }
}

void LogListener::Serve()
{
    std::vector<pollfd> watched;
    std::vector<int> stillOpen;
    for (;;) {
        watched.clear();
        watched.push_back({m_wakeFd, POLLIN, 0});
        // A negative descriptor is ignored by poll: at the client limit new
        // senders wait in the backlog until one is done.
        watched.push_back({m_clients.size() < kMaxClients ? m_listenFd : -1, POLLIN, 0});
        for (int client : m_clients)
            watched.push_back({client, POLLIN, 0});
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "liblogserver: the listener stopped: %s\n", std::strerror(errno));
            return;
        }
        if (watched[0].revents != 0)
            return;
        stillOpen.clear();
        for (std::size_t i = 0; i < m_clients.size(); ++i) {
            const int client = m_clients[i];
            if (watched[i + 2].revents != 0 && !TakeRecord(client)) {
                close(client);
                continue;
            }
            stillOpen.push_back(client);
        }
        m_clients.swap(stillOpen);
        if ((watched[1].revents & POLLIN) != 0)
            AcceptClient();
    }
}

void LogListener::AcceptClient()
{
    while (m_clients.size() < kMaxClients) {
        const int client = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        // A sender usually writes its record right after connecting: taking
        // it now saves a round through poll per record.
        if (!IsSameUser(client) || !TakeRecord(client)) {
            close(client);
            continue;
        }
        m_clients.push_back(client);
    }
}

bool LogListener::TakeRecord(int clientFd)
{
    // MSG_TRUNC makes recv report the message's full length, so a record
    // longer than the buffer is recognised and refused, never cut short.
    const ssize_t length = recv(clientFd, m_buffer.data(), m_buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
    if (length < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (length == 0)
        return false;
    const bool kept = static_cast<std::size_t>(length) <= kMaxRecordBytes
        && m_store.Append(std::string_view(m_buffer.data(), static_cast<std::size_t>(length)));
    const char answer = kept ? kRecordKept : kRecordRefused;
    return send(clientFd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
}
