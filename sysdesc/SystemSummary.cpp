/*
 * Turns a report parser's answers into labelled facts people read, and lines up the facts of two
 * descriptions. Build asks the parser for each fact in a fixed order, giving each one a key, a
 * label and a value in which an empty answer reads "Unknown". SideBySide matches two such lists by
 * key.
 */
#include "SystemSummary.h"

#include "XmlText.h"
#include "parsers/SysDesParse.h"

#include <wx/arrstr.h>

#include <algorithm>

namespace {

// The parser hands on the description's text as the XML layer keeps it (one
// character per UTF-8 byte); people read the characters those bytes encode.
wxString OrUnknown(const wxString& text)
{
    // Decoded first, then trimmed, so a value of only spaces also reads "Unknown".
    const wxString trimmed = DecodeXmlText(text).Strip(wxString::both);
    return trimmed.empty() ? wxString(SystemSummary::kUnknown) : trimmed;
}

wxString Joined(const wxString& first, const wxString& second)
{
    // An empty part leaves no stray space: ("", "Z77") gives "Z77", and two empty parts give ""
    // and so "Unknown".
    return (first + " " + second).Strip(wxString::both);
}

wxString CountText(int count)
{
    // Zero or negative counts give empty text, which Build shows as "Unknown".
    return count > 0 ? wxString::Format("%d", count) : wxString();
}

} // namespace

const std::vector<SystemSummary::LinuxFactLabel>& SystemSummary::LinuxFactLabels()
{
    // Built once on first use; the element names double as the summary keys.
    static const std::vector<LinuxFactLabel> labels = {
        {"CpuGovernor", "CPU governor"},
        {"EnergyPerformancePreference", "Energy preference"},
        {"PowerProfile", "Power profile"},
        {"PowerSource", "Power source"},
        {"SessionType", "Session type"},
        {"Compositor", "Compositor"},
        {"Displays", "Displays"},
        {"TransparentHugePages", "Transparent huge pages"},
        {"Mitigations", "CPU mitigations"},
    };
    return labels;
}

wxString SystemSummary::MemoryText(const SysDesParse& parser)
{
    const int megabytes = parser.GetMemorySize();
    // For example 8192 gives "8192 MB"; 0 or -1 give empty text.
    return megabytes > 0 ? wxString::Format("%d MB", megabytes) : wxString();
}

std::vector<SystemSummary::Item> SystemSummary::Build(const SysDesParse& parser)
{
    std::vector<Item> items;
    // Every value, including composed ones, passes through OrUnknown here.
    auto add = [&items](const wxString& key, const wxString& label, const wxString& value) {
        items.push_back({key, label, OrUnknown(value)});
    };
    add("bios", "BIOS", parser.GetBios());
    add("motherboard", "Motherboard", Joined(parser.GetMotherboardManufacturer(), parser.GetMotherboardModel()));
    add("cpu", "Processor", parser.GetCpuName());
    add("clock", "Processor clock", parser.GetCpuClock());
    add("cores", "Cores", CountText(parser.GetCoreCount()));
    add("logical", "Logical processors", CountText(parser.GetLogicalProcessorCount()));
    add("memory", "Memory", MemoryText(parser));
    add("display", "Display", parser.GetScreenResolution());
    wxArrayString disks;
    parser.GetDisks(disks);
    for (size_t i = 0; i < disks.size(); ++i) {
        // The parser's per-disk getters take an int index.
        const int index = static_cast<int>(i);
        add(wxString::Format("disk%d", index), wxString::Format("Disk %d", index), disks[i]);
        // The two settings are wrapped before formatting, so a missing one reads, e.g., "Write
        // caching: Unknown; Power protected: Yes".
        add(wxString::Format("disk%d.policy", index), "  Policy",
            wxString::Format("Write caching: %s; Power protected: %s", OrUnknown(parser.GetWriteCacheSetting(index)),
                             OrUnknown(parser.GetCachePowerProtected(index))));
    }
    wxArrayString adapters;
    parser.GetDisplayAdapters(adapters);
    for (size_t i = 0; i < adapters.size(); ++i)
        add(wxString::Format("graphics%zu", i), wxString::Format("Graphics %zu", i), adapters[i]);
    wxArrayString networkNames;
    wxArrayString networkAddresses;
    parser.GetNetworkAdapters(networkNames, networkAddresses);
    for (size_t i = 0; i < networkNames.size(); ++i) {
        add(wxString::Format("network%zu", i), wxString::Format("Network %zu", i), networkNames[i]);
        // The address list may be shorter than the name list; a missing address reads "Unknown".
        add(wxString::Format("network%zu.ip", i), "  IP address",
            i < networkAddresses.size() ? networkAddresses[i] : wxString());
    }
    add("os", "OS type", parser.GetOsName());
    add("osversion", "OS version", parser.GetKernelVersion());
    add("virtualmemory", "Virtual memory", parser.GetVirtualMemory());
    add("visualeffects", "Visual effects", parser.GetVisualFxSetting());
    add("composition", "  Desktop composition", parser.GetDesktopComposition());
    add("powerpolicy", "Power policy", parser.GetActivePowerScheme());
    for (const LinuxFactLabel& fact : LinuxFactLabels())
        add(fact.element, fact.label, parser.GetLinuxFact(fact.element));
    return items;
}

std::vector<SystemSummary::Row> SystemSummary::SideBySide(const std::vector<Item>& first,
                                                          const std::vector<Item>& second)
{
    std::vector<Row> rows;
    std::vector<wxString> keys;
    for (const Item& item : first) {
        // Rows and keys stay parallel, with one key per row, and every fact starts as unknown on
        // the second side.
        rows.push_back({item.label, item.value, kUnknown});
        keys.push_back(item.key);
    }
    // A fact only the second has goes after the fact before it there, so a
    // third disk follows the second one.
    size_t next = 0;
    // Worked case: first [cpu, disk0, os], second [cpu, disk0, disk1, os]. cpu matches row 0 and
    // disk0 row 1, so next is 2. disk1 is inserted at 2. os now matches row 3, giving cpu, disk0,
    // disk1, os.
    for (const Item& item : second) {
        // Only the first row with the key is matched, and an inserted key can be matched by a
        // later item.
        const auto found = std::find(keys.begin(), keys.end(), item.key);
        if (found != keys.end()) {
            const size_t at = static_cast<size_t>(found - keys.begin());
            rows[at].second = item.value;
            next = at + 1;
            continue;
        }
        // When no earlier item matched, next is still 0 and the fact goes to the front.
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(next), {item.label, kUnknown, item.value});
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(next), item.key);
        ++next;
    }
    return rows;
}
