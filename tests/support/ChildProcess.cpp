/*
 * Starts a program with posix_spawnp in a new process group, with stdin from /dev/null, stdout and
 * stderr both in the output file, and the test's environment with the given NAME=value settings
 * replacing same-named entries. IsRunning polls without blocking and WaitForExit repeats it; both
 * record the outcome through Reap. Kill signals the whole group and reaps the child unless that
 * already happened.
 */
#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Entries are keyed by the text before the first '=', so a setting replaces the inherited entry of
// that name, and the result is sorted by name. For example, an inherited PATH plus the setting
// "PATH=/x" yields the single entry PATH=/x.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& settings)
{
    std::map<std::string, std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        entries[text.substr(0, text.find('='))] = text;
    }
    for (const std::string& setting : settings)
        entries[setting.substr(0, setting.find('='))] = setting;
    std::vector<std::string> merged;
    for (const auto& [name, entry] : entries)
        merged.push_back(entry);
    return merged;
}

// The pointers point into texts, which must outlive the returned vector and not be resized. The
// closing nullptr is the terminator argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProcess::ChildProcess(std::vector<std::string> arguments, std::vector<std::string> settings,
                           const std::filesystem::path& output)
    : m_output(output)
{
    std::vector<std::string> environment = MergedEnvironment(settings);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in order, so stderr is duplicated from stdout only after stdout has been
    // opened on the output file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 makes the child the leader of a new group numbered by its own pid, which is the
    // group kill(-m_pid) addresses.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    // A failed spawn leaves m_pid at -1, so Started is false and Kill and IsRunning do nothing.
    if (posix_spawnp(&m_pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
        m_pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess()
{
    Kill();
}

void ChildProcess::Reap(int status)
{
    m_ended = true;
    // For example, a child ended by SIGKILL (9) gets 137.
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool ChildProcess::IsRunning()
{
    if (m_pid <= 0 || m_ended)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid)
        Reap(status);
    return !m_ended;
}

bool ChildProcess::WaitForExit(int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (IsRunning()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // False if the program was never started.
    return m_pid > 0;
}

void ChildProcess::Kill()
{
    if (m_pid <= 0)
        return;
    // The group: a program may have started others (a browser, a script).
    ::kill(-m_pid, SIGKILL);
    // A child that was already reaped is not waited for again.
    if (!m_ended) {
        int status = 0;
        if (waitpid(m_pid, &status, 0) == m_pid)
            Reap(status);
    }
}

std::string ChildProcess::Output() const
{
    std::ifstream in(m_output);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
