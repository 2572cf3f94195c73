#pragma once

#include <wx/string.h>

#include <vector>

class SysDesParse;

// The summary of a system description as people read it: the facts of the
// result browser's system table, in its order, the processor counts, and
// what decides a Linux machine's result. A fact without a value reads
// "Unknown".
class SystemSummary {
public:
    struct Item {
        wxString key;  // the same fact of two descriptions has the same key
        wxString label;
        wxString value;
    };
    // One fact of two descriptions.
    struct Row {
        wxString label;
        wxString first;
        wxString second;
    };

    static std::vector<Item> Build(const SysDesParse& parser);
    // The facts of both, in the order of the first, then those only the
    // second has; a fact one of them lacks reads "Unknown" there.
    static std::vector<Row> SideBySide(const std::vector<Item>& first, const std::vector<Item>& second);
    // Linux facts by the element names of "additional/LinuxSystem", with the
    // labels people read, in the order the summary and the report show them.
    struct LinuxFactLabel {
        const char* element;
        const char* label;
    };
    static const std::vector<LinuxFactLabel>& LinuxFactLabels();
    // The memory as shown: "<n> MB", or empty when it is not known.
    static wxString MemoryText(const SysDesParse& parser);

    static constexpr const char* kUnknown = "Unknown";
};
