#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An HTTP server on 127.0.0.1 that answers the requests of one exchange with
// bytes given in advance: the first request gets the first answer, and so on;
// a request beyond them gets nothing. A connection that sends nothing (a
// reachability probe) uses no answer. Each answer is followed by the end of
// the connection.
class ScriptedHttpServer {
public:
    ScriptedHttpServer();
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    // "127.0.0.1:port".
    std::string HostPort() const;
    // The answers for the next exchange.
    void Script(std::vector<std::string> answers);

private:
    void Serve();
    void Answer(int connection);
    // Reads one request (header and its Content-Length of body); false when
    // the peer sent nothing at all.
    static bool ReadRequest(int connection);

    int m_listener = -1;
    unsigned short m_port = 0;
    std::mutex m_lock;
    std::vector<std::string> m_answers;
    size_t m_next = 0;
    std::thread m_thread;
};
