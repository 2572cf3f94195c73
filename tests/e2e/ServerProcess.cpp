/*
 * Starts the server binary with fork and execve in a process group of its own. Its environment
 * holds the installation, key, port and session folders, then DISPLAY, XAUTHORITY and PATH when
 * the test has them, then extraEnvironment. Start returns once a TCP connection to the loopback
 * port succeeds. Kill ends the whole group and reaps the child, and m_pid of -1 marks that no
 * child is held.
 */
#include "ServerProcess.h"

#include "LoopbackPort.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

bool CanConnect(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A successful connect means the server is already listening on the port.
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

} // namespace

ServerProcess::ServerProcess(const std::filesystem::path& installation, std::string key,
                             const std::filesystem::path& home)
    : m_installation(installation)
    , m_key(std::move(key))
    , m_home(home)
    , m_port(LoopbackPort(false).Port())
{
}

ServerProcess::~ServerProcess()
{
    Kill();
}

bool ServerProcess::Start()
{
    std::vector<std::string> environment = {
        "BENCHMARK_DIR=" + m_installation.string(),
        "BENCHMARK_HARNESS_KEY=" + m_key,
        "BENCHMARK_HARNESS_PORT=" + std::to_string(m_port),
        "BENCHMARK_UNATTENDED=1",
        "HOME=" + m_home.string(),
        "XDG_RUNTIME_DIR=" + m_home.string(),
        "XDG_CONFIG_HOME=" + (m_home / "config").string(),
        "BENCHMARK_REGISTRY_DIR=" + (m_home / "registry").string(),
    };
    // The child gets nothing else from the test's environment, since execve passes only envp.
    for (const char* inherited : {"DISPLAY", "XAUTHORITY", "PATH"}) {
        if (const char* value = std::getenv(inherited))
            environment.push_back(std::string(inherited) + "=" + value);
    }
    // Appended last, so extraEnvironment must be filled before Start.
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    const std::string program = (m_installation / "bin" / "tarvik2014-server").string();

    m_pid = ::fork();
    if (m_pid == 0) {
        // A group of its own, so that Kill also ends the scripts it started.
        ::setpgid(0, 0);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    // A failed fork leaves m_pid negative and returns false. After 20 seconds without a connection
    // it returns false, and the child keeps running until Kill.
    return m_pid > 0 && WaitUntilListening(20);
}

bool ServerProcess::WaitUntilListening(int seconds) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (CanConnect(m_port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool ServerProcess::IsRunning()
{
    // waitpid with WNOHANG returns 0 while the child still runs.
    return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0;
}

bool ServerProcess::WaitForExit(int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // Reaping resets m_pid, so the destructor's Kill does nothing afterwards.
        if (m_pid <= 0 || ::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void ServerProcess::Kill()
{
    if (m_pid <= 0)
        return;
    ::kill(-m_pid, SIGKILL);
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}
