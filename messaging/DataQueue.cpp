/*
 * Takes messages from the front of the deque, moving rather than copying them.
 */
#include "DataQueue.h"

#include <utility>

bool DataQueue::TakeOldest(MessageData& message)
{
    if (m_messages.empty())
        return false;
    message = std::move(m_messages.front());
    m_messages.pop_front();
    return true;
}
