#pragma once

#include "ScriptItem.h"

#include <cstddef>
#include <memory>
#include <vector>

// The scripts of one scenario section in file order, owned, with the cursor
// that the run-scenario action moves through them.
class ScriptList {
public:
    ScriptList() = default;
    ScriptList(const ScriptList&) = delete;
    ScriptList& operator=(const ScriptList&) = delete;

    // Appends the item; the list owns it from then on. Returns it.
    ScriptItem& Append(std::unique_ptr<ScriptItem> item);
    void Clear();

    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    ScriptItem& At(size_t index) { return *m_items[index]; }
    const ScriptItem& At(size_t index) const { return *m_items[index]; }
    // The entry appended last, or none.
    ScriptItem* Last();

    // Cursor: on the first entry after Rewind; moving on stops at the end.
    void Rewind() { m_cursor = 0; }
    void MoveNext();
    // The entry under the cursor, or none at the end.
    ScriptItem* Current();

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<ScriptItem>> m_items;
    size_t m_cursor = 0;
};
