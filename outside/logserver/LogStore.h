#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

// The records the library holds, in the order they arrived. Safe to use from
// the listener thread and any caller's thread at once. The text of a record
// stays where it is until the store goes away, so a pointer handed out by
// Text remains valid while more records arrive.
class LogStore {
public:
    explicit LogStore(std::size_t maxBytes);

    // False (and nothing kept) when the record would take the store past its
    // byte limit.
    bool Append(std::string_view record);
    int Count() const;
    // The record's text, or nullptr for an index outside 0..Count()-1.
    const char* Text(int index) const;

private:
    mutable std::mutex m_lock;
    std::deque<std::string> m_records;
    std::size_t m_bytes = 0;
    const std::size_t m_maxBytes;
};
