#pragma once

#include "LogListener.h"
#include "LogStore.h"

#include <string>

// One loaded logger library: the key it hands records out for, the records,
// and the socket they arrive through. Made when the library is loaded and
// destroyed when it is unloaded, which drops every record.
class LogServer {
public:
    LogServer();
    ~LogServer();
    LogServer(const LogServer&) = delete;
    LogServer& operator=(const LogServer&) = delete;

    // Starts listening; a failure is reported on standard error and leaves a
    // library that holds no records (scripts then fail to log, loudly).
    void Start();

    bool Accepts(const char* key) const;
    int Count() const { return m_store.Count(); }
    const char* Record(int index) const { return m_store.Text(index); }

private:
    std::string m_key;
    // The store outlives the listener, whose thread writes into it.
    LogStore m_store;
    LogListener m_listener;
};
