#include "SystemSummary.h"

#include "parsers/SysDesParse.h"

#include <wx/arrstr.h>

namespace {

wxString OrUnknown(const wxString& text)
{
    return text.empty() ? wxString("Unknown") : text;
}

wxString Joined(const wxString& first, const wxString& second)
{
    return (first + " " + second).Strip(wxString::both);
}

} // namespace

std::vector<SystemSummary::Item> SystemSummary::Build(const SysDesParse& parser)
{
    std::vector<Item> items;
    auto add = [&items](const wxString& label, const wxString& value) { items.push_back({label, value}); };
    add("BIOS", parser.GetBios().Strip(wxString::both));
    add("Motherboard", Joined(parser.GetMotherboardManufacturer(), parser.GetMotherboardModel()));
    add("Processor", parser.GetCpuName());
    add("Processor clock", parser.GetCpuClock());
    add("Cores", wxString::Format("%d", parser.GetCoreCount()));
    add("Logical processors", wxString::Format("%d", parser.GetLogicalProcessorCount()));
    add("Memory", wxString::Format("%d MB", parser.GetPhysicalMemory()));
    add("Display", parser.GetScreenResolution());
    wxArrayString disks;
    parser.GetDisks(disks);
    for (size_t i = 0; i < disks.size(); ++i) {
        const int index = static_cast<int>(i);
        add(wxString::Format("Disk %d", index), disks[i]);
        add("  Policy", wxString::Format("Write caching: %s; Power protected: %s", parser.GetWriteCacheSetting(index),
                                         parser.GetCachePowerProtected(index)));
    }
    wxArrayString adapters;
    parser.GetDisplayAdapters(adapters);
    for (size_t i = 0; i < adapters.size(); ++i)
        add(wxString::Format("Graphics %zu", i), adapters[i]);
    wxArrayString networkNames;
    wxArrayString networkAddresses;
    parser.GetNetworkAdapters(networkNames, networkAddresses);
    for (size_t i = 0; i < networkNames.size(); ++i) {
        add(wxString::Format("Network %zu", i), networkNames[i]);
        add("  IP address", i < networkAddresses.size() ? networkAddresses[i] : wxString());
    }
    add("OS type", parser.GetOsName());
    add("OS version", parser.GetKernelVersion());
    add("Virtual memory", parser.GetVirtualMemory());
    add("Visual effects", OrUnknown(parser.GetVisualFxSetting()));
    add("  Desktop composition", OrUnknown(parser.GetDesktopComposition()));
    add("Power policy", parser.GetActivePowerScheme());
    return items;
}
