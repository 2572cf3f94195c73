#include "ChildScriptProcess.h"

#include "ChildProcessWatch.h"

#include <wx/log.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Attributes of a script's process: a session (and process group) of its
// own, no blocked signals and every signal at its default action, whatever
// this program ignores or blocks.
class SpawnAttributes {
public:
    SpawnAttributes()
    {
        posix_spawnattr_init(&m_attributes);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        posix_spawnattr_setsigdefault(&m_attributes, &all);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* Get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

// Scripts must not hold this program's sockets, pipes and files open: only
// the standard descriptors pass to them.
class SpawnFileActions {
public:
    SpawnFileActions()
    {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1);
    }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    const posix_spawn_file_actions_t* Get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

// Ends and reaps a child that cannot be watched, so that it is not left
// running unseen.
void KillAndReap(long pid)
{
    kill(static_cast<pid_t>(pid), SIGKILL);
    while (waitpid(static_cast<pid_t>(pid), nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

ChildScriptProcess::ChildScriptProcess(ScriptProcessObserver& observer)
    : m_observer(&observer)
{
}

ChildScriptProcess::~ChildScriptProcess()
{
    if (m_watch != nullptr)
        m_watch->Release();
}

long ChildScriptProcess::Start(const wxString& command)
{
    return StartWithArguments(command, {});
}

long ChildScriptProcess::StartWithArguments(const wxString& command, const std::vector<wxString>& arguments)
{
    if (m_pid != 0) {
        wxLogError("%s: process %ld was already started", "ChildScriptProcess::Start", m_pid);
        return 0;
    }
    if (command.empty()) {
        wxLogError("%s: no command to start", "ChildScriptProcess::Start");
        return 0;
    }
    const long pid = Spawn(command, arguments);
    if (pid <= 0 || !WatchChild(pid))
        return 0;
    m_pid = pid;
    return m_pid;
}

long ChildScriptProcess::Spawn(const wxString& command, const std::vector<wxString>& arguments) const
{
    // The command goes to the system as one file name and each argument as
    // one word: no shell sees them, so nothing in them (blanks, quotes, ";",
    // "$") is interpreted.
    const wxCharBuffer path = command.fn_str();
    std::vector<wxCharBuffer> words;
    for (const wxString& argument : arguments)
        words.push_back(argument.fn_str());
    std::vector<char*> argv = {const_cast<char*>(path.data())};
    for (const wxCharBuffer& word : words)
        argv.push_back(const_cast<char*>(word.data()));
    argv.push_back(nullptr);
    SpawnAttributes attributes;
    SpawnFileActions fileActions;
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, path.data(), fileActions.Get(), attributes.Get(), argv.data(), environ);
    if (error != 0) {
        wxLogError("%s: cannot start \"%s\": %s", "ChildScriptProcess::Start", command, strerror(error));
        return 0;
    }
    return pid;
}

bool ChildScriptProcess::WatchChild(long pid)
{
    const int pidfd = ChildProcessWatch::OpenDescriptor(pid);
    if (pidfd < 0) {
        wxLogError("%s: cannot watch process %ld: %s", "ChildScriptProcess::Start", pid, strerror(errno));
        KillAndReap(pid);
        return false;
    }
    auto* watch = new ChildProcessWatch(pid, pidfd, m_observer);
    if (!watch->Watch()) {
        delete watch;
        KillAndReap(pid);
        return false;
    }
    m_watch = watch;
    return true;
}

long ChildScriptProcess::GetPid() const
{
    return m_pid;
}

void ChildScriptProcess::Detach()
{
    m_observer = nullptr;
    if (m_watch != nullptr)
        m_watch->Detach();
}

bool ChildScriptProcess::Exists() const
{
    return m_watch != nullptr && m_watch->IsRunning();
}

bool ChildScriptProcess::Kill()
{
    if (m_watch == nullptr || m_watch->HasEnded()) {
        wxLogVerbose("%s: process %ld is not running", "ChildScriptProcess::Kill", m_pid);
        return false;
    }
    if (!m_watch->Signal(SIGKILL)) {
        wxLogWarning("%s: cannot kill process %ld: %s", "ChildScriptProcess::Kill", m_pid, strerror(errno));
        return false;
    }
    return true;
}

bool ChildScriptProcess::KillGroup()
{
    if (m_pid <= 0) {
        wxLogVerbose("%s: no process was started", "ChildScriptProcess::KillGroup");
        return false;
    }
    // The group keeps the leader's id while any member is left, also after
    // the leader was reaped, so the id still names this group only.
    if (killpg(static_cast<pid_t>(m_pid), SIGKILL) != 0) {
        if (errno == ESRCH)
            wxLogVerbose("%s: nothing left of process group %ld", "ChildScriptProcess::KillGroup", m_pid);
        else
            wxLogWarning("%s: cannot kill process group %ld: %s", "ChildScriptProcess::KillGroup", m_pid, strerror(errno));
        return false;
    }
    return true;
}
