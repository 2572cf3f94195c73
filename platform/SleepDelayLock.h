#pragma once

#include <memory>

typedef struct _GDBusConnection GDBusConnection;

// A "delay" inhibitor lock on sleep, taken from logind: while it is held,
// logind waits (up to its InhibitDelayMaxSec) before the machine sleeps, so
// that what a program must do before sleep happens before it. Destroying the
// object releases the lock.
class SleepDelayLock {
public:
    // Asks logind on the bus for the lock; nullptr (with a verbose line) when
    // it does not grant one.
    static std::unique_ptr<SleepDelayLock> Take(GDBusConnection* bus);

    explicit SleepDelayLock(int fd);
    ~SleepDelayLock();
    SleepDelayLock(const SleepDelayLock&) = delete;
    SleepDelayLock& operator=(const SleepDelayLock&) = delete;

private:
    int m_fd;
};
