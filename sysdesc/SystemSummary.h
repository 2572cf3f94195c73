#pragma once

#include <wx/string.h>

#include <vector>

class SysDesParse;

// The summary of a system description as people read it: the facts of the
// result browser's system table, in its order, plus the processor counts.
class SystemSummary {
public:
    struct Item {
        wxString label;
        wxString value;
    };

    static std::vector<Item> Build(const SysDesParse& parser);
};
