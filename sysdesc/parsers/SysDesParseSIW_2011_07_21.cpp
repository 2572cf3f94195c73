/*
 * Moves the memory, operating-system and motherboard queries under their summary items, and reads
 * each network interface as one item whose settings are its children. The constructor's
 * InitQueries call runs after the base constructors have run theirs, so several queries here
 * extend text that the base already set.
 */
#include "SysDesParseSIW_2011_07_21.h"

#include "SysDesReportText.h"

SysDesParseSIW_2011_07_21::SysDesParseSIW_2011_07_21(Xml2Document& document)
    : SysDesParseSIW_2011_02_03a(document)
{
    InitQueries();
}

void SysDesParseSIW_2011_07_21::InitQueries()
{
    SetQuery(kPhysicalMemory, Query(kSystemSummaryPage) + R"(/item[@Property="Memory"]/item[@Property="Physical Memory"])");
    // Appends to the operating-system query the base left behind, so it must run exactly once, and
    // before the three lines that extend it.
    SetQuery(kOperatingSystem, Query(kOperatingSystem) + R"(/item[@Property="OS Name"])");
    SetQuery(kOsName, Query(kOperatingSystem) + R"(/item[@Property="Name"])");
    SetQuery(kKernelVersion, Query(kOperatingSystem) + R"(/item[@Property="Kernel Version"])");
    SetQuery(kOsLanguage, Query(kOperatingSystem) + R"(/item[@Property="Language"])");
    SetQuery(kMotherboardManufacturer, Query(kMotherboardPage) + R"(/item[@Property="Summary"]/item[@Property="Manufacturer"])");
    SetQuery(kMotherboardModel, Query(kMotherboardPage) + R"(/item[@Property="Summary"]/item[@Property="Model"])");
    SetQuery(kNetworkAdapters, Query(kNetworkSection) + R"(/page[@Title="Network Information"]/item)");
    SetQuery(kVirtualMemory, Query(kHardwareSection) +
                                 R"(/page[@Title="System Summary"]/item[@Property="Memory"]/item[@Property="Virtual Memory"])");
}

bool SysDesParseSIW_2011_07_21::GetNetworkAdapters(wxArrayString& names, wxArrayString& addresses) const
{
    // Only items whose Property holds "Network Interface " count. One that lacks a friendly name
    // or an IPv4 address is skipped, so the two arrays grow in step.
    for (const Xml2Node& item : SelectNodes(kNetworkAdapters)) {
        if (item.GetAttribute("Property").Find("Network Interface ") == wxNOT_FOUND)
            continue;
        const Xml2Node name = FindRelative(item, R"(item[@Property="Friendly name"])");
        const Xml2Node address = FindRelative(item, R"(item[@Property="IPv4 Address"])");
        if (!name.IsOk() || !address.IsOk())
            continue;
        // The address may be followed by a remark such as "(Preferred)".
        names.Add(name.GetAttribute("Value"));
        addresses.Add(SysDesReportText::AddressOrDisabled(address.GetAttribute("Value").BeforeFirst(' ')));
    }
    // True even when no interface was found.
    return true;
}
