#pragma once

#include <string>
#include <thread>
#include <vector>

class LogStore;

// The socket the scripts send their records to, served by one thread of its
// own while the library is loaded. Every record received goes into the store
// before the sender is told it was kept, so a sender that got its answer can
// rely on the record being there.
class LogListener {
public:
    explicit LogListener(LogStore& store);
    ~LogListener();
    LogListener(const LogListener&) = delete;
    LogListener& operator=(const LogListener&) = delete;

    // Makes the socket in a new owner-only folder, publishes its path in the
    // process environment and starts serving. False with the reason in error.
    bool Start(std::string& error);
    // Stops serving, removes the socket with its folder and withdraws the
    // published path. Safe to call more than once.
    void Stop();

    const std::string& SocketPath() const { return m_socketPath; }

private:
    bool MakeSocketFolder(std::string& error);
    bool OpenSocket(std::string& error);
    void Serve();
    void AcceptClient();
    // False when the client is done or misbehaved and is to be dropped.
    bool TakeRecord(int clientFd);
    void RemoveSocketFiles();

    LogStore& m_store;
    std::string m_folder;
    std::string m_socketPath;
    int m_listenFd = -1;
    int m_wakeFd = -1;
    std::vector<int> m_clients;
    std::vector<char> m_buffer;
    std::thread m_thread;
};
