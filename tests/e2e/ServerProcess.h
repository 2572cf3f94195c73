#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// A tarvik2014-server started by a test on a loopback port of its own, with
// a harness key; killed when the object goes away.
class ServerProcess {
public:
    ServerProcess(const std::filesystem::path& installation, std::string key, const std::filesystem::path& home);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the server and waits until it accepts connections.
    bool Start();
    // Ends it at once, as a crash or a power cut would.
    void Kill();
    bool IsRunning();
    // Waits for the process to end by itself (a reboot it was asked for).
    bool WaitForExit(int seconds);
    int Port() const { return m_port; }

    // Settings: extra "NAME=value" entries for the server's environment.
    std::vector<std::string> extraEnvironment;

private:
    bool WaitUntilListening(int seconds) const;

    std::filesystem::path m_installation;
    std::string m_key;
    std::filesystem::path m_home;
    int m_port;
    pid_t m_pid = -1;
};
