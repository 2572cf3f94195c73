#include "ChildProcessWatch.h"

#include "ScriptProcessObserver.h"

#include <wx/app.h>
#include <wx/log.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unordered_set>
#include <vector>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The watches waiting to be deleted; what is left is deleted at exit.
class PendingWatches {
public:
    ~PendingWatches() { DeleteAll(); }
    void Add(ChildProcessWatch* watch) { m_watches.push_back(watch); }
    size_t Count() const { return m_watches.size(); }
    void DeleteAll()
    {
        std::vector<ChildProcessWatch*> taken;
        taken.swap(m_watches);
        for (ChildProcessWatch* watch : taken)
            delete watch;
    }

private:
    std::vector<ChildProcessWatch*> m_watches;
};

PendingWatches& Pending()
{
    static PendingWatches pending;
    return pending;
}

// The released watches whose child still runs: nothing else holds them until
// the child ends. The set outlives every static on purpose, so that a child
// still running when the program ends leaves a watch that is known, not lost.
std::unordered_set<ChildProcessWatch*>& ReleasedWhileRunning()
{
    static auto* watches = new std::unordered_set<ChildProcessWatch*>;
    return *watches;
}

}  // namespace

ChildProcessWatch::ChildProcessWatch(long pid, int pidfd, ScriptProcessObserver* observer)
    : m_pid(pid)
    , m_pidfd(pidfd)
    , m_observer(observer)
{
}

ChildProcessWatch::~ChildProcessWatch()
{
    ReleasedWhileRunning().erase(this);
    StopWatching();
}

bool ChildProcessWatch::Watch()
{
    m_source = wxEventLoopBase::AddSourceForFD(m_pidfd, this, wxEVENT_SOURCE_INPUT);
    if (m_source == nullptr) {
        wxLogError("%s: cannot watch process %ld for its end", "ChildProcessWatch::Watch", m_pid);
        return false;
    }
    return true;
}

bool ChildProcessWatch::IsRunning() const
{
    if (m_ended)
        return false;
    // WNOWAIT leaves an exited child for OnReadWaiting to reap and report.
    siginfo_t info {};
    if (waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return false;
    return info.si_pid == 0;
}

bool ChildProcessWatch::Signal(int signal) const
{
    if (m_ended || m_pidfd < 0) {
        errno = ESRCH;
        return false;
    }
    return syscall(SYS_pidfd_send_signal, m_pidfd, signal, nullptr, 0) == 0;
}

void ChildProcessWatch::Release()
{
    m_observer = nullptr;
    m_released = true;
    if (m_ended && !m_notifying)
        delete this;
    else if (!m_ended)
        ReleasedWhileRunning().insert(this);
}

int ChildProcessWatch::OpenDescriptor(long pid)
{
    // Through the system call: the C library's declaration of pidfd_open
    // lacks C linkage in some releases.
    return static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
}

int ChildProcessWatch::ExitCodeOf(int siginfoCode, int siginfoStatus)
{
    if (siginfoCode == CLD_EXITED)
        return siginfoStatus & 0xff;
    return -1;
}

void ChildProcessWatch::OnReadWaiting()
{
    if (m_ended)
        return;
    int exitCode = -1;
    if (!Reap(exitCode))
        return;
    m_ended = true;
    // The descriptor stays readable after the end; keeping it in the loop
    // would wake the loop for ever.
    StopWatching();
    if (m_observer != nullptr) {
        m_notifying = true;
        m_observer->OnScriptProcessExit(m_pid, exitCode);
        m_notifying = false;
    }
    if (m_released)
        DeleteLater();
}

bool ChildProcessWatch::Reap(int& exitCode)
{
    siginfo_t info {};
    int result = 0;
    do
        result = waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Someone else reaped it: it has ended, how is unknown.
        wxLogWarning("%s: process %ld ended unseen (%s)", "ChildProcessWatch::Reap", m_pid, strerror(errno));
        exitCode = -1;
        return true;
    }
    if (info.si_pid == 0)
        return false;
    exitCode = ExitCodeOf(info.si_code, info.si_status);
    return true;
}

void ChildProcessWatch::StopWatching()
{
    delete m_source;
    m_source = nullptr;
    if (m_pidfd >= 0)
        close(m_pidfd);
    m_pidfd = -1;
}

void ChildProcessWatch::DeleteLater()
{
    // Called from inside this handler's own event: the loop may still use the
    // handler when this call returns, so it goes away on a later turn. A watch
    // joins the list as the last thing its event does, so a turn that empties
    // the list never deletes a watch whose event is still running.
    Pending().Add(this);
    if (wxAppConsole::GetInstance() != nullptr)
        wxAppConsole::GetInstance()->CallAfter([] { DeletePending(); });
}

void ChildProcessWatch::DeletePending()
{
    Pending().DeleteAll();
}

size_t ChildProcessWatch::PendingDeletionCount()
{
    return Pending().Count();
}
