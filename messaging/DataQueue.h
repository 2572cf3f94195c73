#pragma once

#include "MessageData.h"

#include <cstddef>
#include <deque>

// Messages received by an in-process transport and not yet taken, oldest
// first. The queue owns its copies.
class DataQueue {
public:
    void Append(const MessageData& message) { m_messages.push_back(message); }
    // Moves the oldest message into message; false when the queue is empty.
    bool TakeOldest(MessageData& message);
    void Clear() { m_messages.clear(); }
    bool IsEmpty() const { return m_messages.empty(); }
    std::size_t GetCount() const { return m_messages.size(); }

private:
    std::deque<MessageData> m_messages;
};
