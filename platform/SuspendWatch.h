#pragma once

#include <wx/event.h>

#include <atomic>
#include <functional>
#include <thread>

// Tells the program that the machine is about to suspend: logind announces it
// on the system bus with PrepareForSleep(true). A worker thread listens (with
// its own GLib main loop, so that it works in console and GUI programs alike)
// and hands each announcement to the target's event loop, where the callback
// runs on the main thread. Signals are taken only from the owner of logind's
// bus name. When no system bus is reachable the watch stays idle: there is
// nothing to be told.
//
// While it watches, the watch holds a sleep delay lock, so that the machine
// does not sleep before the callback has run; the lock is released once it
// has, and taken again when the machine has woken up.
class SuspendWatch {
public:
    SuspendWatch(wxEvtHandler& target, std::function<void()> onSuspend);
    ~SuspendWatch();
    SuspendWatch(const SuspendWatch&) = delete;
    SuspendWatch& operator=(const SuspendWatch&) = delete;

    // Whether the watch is subscribed on a system bus (waits until the worker
    // has connected or given up).
    bool IsWatching();

private:
    struct Worker;
    void Run();
    // On the worker thread, for each PrepareForSleep announcement.
    void OnPrepareForSleep(bool starting);

    wxEvtHandler& m_target;
    std::function<void()> m_onSuspend;
    Worker* m_worker;
    std::thread m_thread;
};
