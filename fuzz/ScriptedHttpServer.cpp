/*
 * Answers HTTP requests with scripted bytes on a loopback port the kernel picks. The constructor
 * binds and listens, then starts a thread that accepts one connection at a time, reads a request
 * and sends the next answer from the list Script set. The list and its index are shared between
 * that thread and callers, so both go through m_lock. The destructor shuts the listener so accept
 * fails and the thread can be joined.
 */
#include "ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// A request that takes longer than this is given up.
constexpr int kReadTimeoutMs = 2000;

// Content-Length counts only when the exact field appears before the blank line; a header ending
// at index 40 with Content-Length: 5 is complete once 49 bytes are held (40 + 4 + 5).
bool HeaderComplete(const std::string& bytes, size_t& bodyLength, size_t& headerEnd)
{
    headerEnd = bytes.find("\r\n\r\n");
    if (headerEnd == std::string::npos)
        return false;
    bodyLength = 0;
    const std::string field = "Content-Length: ";
    const size_t at = bytes.find(field);
    if (at != std::string::npos && at < headerEnd)
        bodyLength = std::strtoul(bytes.c_str() + at + field.size(), nullptr, 10);
    return true;
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0)
        std::abort();
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    // Port 0 in the bound address lets the kernel pick one; getsockname reads the chosen port
    // back.
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    ::shutdown(m_listener, SHUT_RDWR);
    ::close(m_listener);
    // The shutdown wakes the blocked accept, Serve returns, and the join finishes before any
    // member is destroyed.
    m_thread.join();
}

std::string ScriptedHttpServer::HostPort() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

void ScriptedHttpServer::Script(std::vector<std::string> answers)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_answers = std::move(answers);
    m_next = 0;
}

void ScriptedHttpServer::Serve()
{
    for (;;) {
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return;
        Answer(connection);
        ::close(connection);
    }
}

void ScriptedHttpServer::Answer(int connection)
{
    if (!ReadRequest(connection))
        return;
    std::string answer;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Past the end of the list the answer stays empty: nothing is sent, but the write side is
        // still closed.
        if (m_next < m_answers.size())
            answer = m_answers[m_next++];
    }
    size_t sent = 0;
    while (sent < answer.size()) {
        const ssize_t count = ::send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            break;
        sent += static_cast<size_t>(count);
    }
    ::shutdown(connection, SHUT_WR);
}

bool ScriptedHttpServer::ReadRequest(int connection)
{
    std::string bytes;
    size_t bodyLength = 0;
    size_t headerEnd = 0;
    for (;;) {
        // Until the blank line and the whole body are in, reading goes on; a timeout or a closed
        // peer still counts as a request if any bytes came.
        if (HeaderComplete(bytes, bodyLength, headerEnd) && bytes.size() >= headerEnd + 4 + bodyLength)
            return true;
        pollfd waiting{connection, POLLIN, 0};
        if (::poll(&waiting, 1, kReadTimeoutMs) <= 0)
            return !bytes.empty();
        char chunk[4096];
        const ssize_t count = ::recv(connection, chunk, sizeof chunk, 0);
        if (count <= 0)
            return !bytes.empty();
        bytes.append(chunk, static_cast<size_t>(count));
    }
}
