/*
 * Keeps records in arrival order under one mutex, so the listener thread's Append and readers'
 * Count and Text may run at the same time; no record is ever removed.
 */
#include "LogStore.h"

#include <climits>

LogStore::LogStore(std::size_t maxBytes) : m_maxBytes(maxBytes) {}

bool LogStore::Append(std::string_view record)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Written as a subtraction, which cannot wrap because m_bytes never exceeds m_maxBytes; the
    // INT_MAX cap keeps the cast in Count exact.
    if (record.size() > m_maxBytes - m_bytes || m_records.size() >= static_cast<std::size_t>(INT_MAX))
        return false;
    m_records.emplace_back(record);
    m_bytes += record.size();
    return true;
}

int LogStore::Count() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_records.size());
}

const char* LogStore::Text(int index) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (index < 0 || static_cast<std::size_t>(index) >= m_records.size())
        return nullptr;
    // Growing a deque at its end never moves its elements.
    return m_records[static_cast<std::size_t>(index)].c_str();
}
