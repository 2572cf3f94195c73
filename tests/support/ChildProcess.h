#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// A program started by a test in a process group of its own, with settings
// added to the test's environment and its output in a file. Whatever is still
// running of the group is killed when the object goes away.
class ChildProcess {
public:
    // arguments[0] is the program (looked up in PATH when it has no slash);
    // settings are "NAME=value" entries that override the environment.
    ChildProcess(std::vector<std::string> arguments, std::vector<std::string> settings,
                 const std::filesystem::path& output);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // Whether it still runs (not waiting).
    bool IsRunning();
    // Waits up to the time for it to end; false when it still runs.
    bool WaitForExit(int seconds);
    // Its exit status once ended: the exit code, or 128 + the signal.
    int ExitCode() const { return m_exitCode; }
    // Ends it and everything it started at once, as a crash would.
    void Kill();
    std::string Output() const;

private:
    void Reap(int status);

    pid_t m_pid = -1;
    int m_exitCode = -1;
    bool m_ended = false;
    std::filesystem::path m_output;
};
