#pragma once

#include <wx/evtloopsrc.h>

#include <cstddef>

class ScriptProcessObserver;

// Watches one child process through a process descriptor (pidfd) registered
// with the toolkit's event loop: when the child ends, the watch reaps it on
// the main thread, keeps its exit code and tells the observer, if any.
//
// The watch reaps its child itself, with the whole status, because the
// toolkit's own child handling squeezes the status into a signed char
// ("exit 255" would read as -1, a signal end) and cannot tell a signal from
// a large exit code.
//
// The owner never deletes a watch directly: it calls Release, and a watch
// whose child still runs (or which is telling its observer right now) lives
// on until it can delete itself, so that every child is reaped.
class ChildProcessWatch : public wxEventLoopSourceHandler {
public:
    // Takes ownership of pidfd, the descriptor of child pid.
    ChildProcessWatch(long pid, int pidfd, ScriptProcessObserver* observer);
    ~ChildProcessWatch() override;
    ChildProcessWatch(const ChildProcessWatch&) = delete;
    ChildProcessWatch& operator=(const ChildProcessWatch&) = delete;

    // Registers with the event loop; false (logged) when that failed.
    bool Watch();

    long GetPid() const { return m_pid; }
    // The child has ended and was reaped.
    bool HasEnded() const { return m_ended; }
    // The child has neither ended nor exited awaiting its reaping.
    bool IsRunning() const;
    // Sends signal to the child alone (safe against reuse of its id);
    // false once it was reaped or when sending failed (errno tells why).
    bool Signal(int signal) const;

    void Detach() { m_observer = nullptr; }
    // The owner lets go: deletes the watch now, or once it may.
    void Release();

    // Process end, from the event loop.
    void OnReadWaiting() override;
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

    // Watches that ended and were released wait for a later turn of the event
    // loop to be deleted. Those the loop did not get to (it stopped, or there
    // was none) are deleted when the program ends, or earlier by this call.
    static void DeletePending();
    static size_t PendingDeletionCount();

    // A process descriptor for child pid, or -1 (errno tells why).
    static int OpenDescriptor(long pid);
    // 0..255 for an exit status, -1 for an end by a signal.
    static int ExitCodeOf(int siginfoCode, int siginfoStatus);

private:
    bool Reap(int& exitCode);
    void StopWatching();
    void DeleteLater();

    long m_pid;
    int m_pidfd;
    ScriptProcessObserver* m_observer;
    wxEventLoopSource* m_source = nullptr;
    bool m_ended = false;
    bool m_notifying = false;
    bool m_released = false;
};
