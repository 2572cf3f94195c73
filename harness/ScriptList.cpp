/*
 * Owns a section's scripts and keeps a cursor that Current reads and MoveNext advances, never
 * beyond the item count.
 */
#include "ScriptList.h"

ScriptItem& ScriptList::Append(std::unique_ptr<ScriptItem> item)
{
    m_items.push_back(std::move(item));
    return *m_items.back();
}

void ScriptList::Clear()
{
    m_items.clear();
    // Reset so that Current never indexes an item that was removed.
    m_cursor = 0;
}

ScriptItem* ScriptList::Last()
{
    return m_items.empty() ? nullptr : m_items.back().get();
}

void ScriptList::MoveNext()
{
    if (m_cursor < m_items.size())
        ++m_cursor;
}

ScriptItem* ScriptList::Current()
{
    return m_cursor < m_items.size() ? m_items[m_cursor].get() : nullptr;
}
