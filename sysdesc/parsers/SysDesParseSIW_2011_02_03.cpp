/*
 * Adapts the oldest-layout parser to reports in which CPU, storage, memory, battery and display
 * items moved. Its constructor runs after the base one and re-points a subset of query ids. It
 * then overrides the operations whose layout changed: CPU names and clocks per package joined by
 * "; ", counts read as decimals, adapters with their driver versions, network adapters grouped
 * from sibling items, and graphics memory sizes read from the report. All other answers come from
 * the base class running the new queries.
 */
#include "SysDesParseSIW_2011_02_03.h"

#include "SysDesReportText.h"

using namespace SysDesReportText;

namespace {

// Joins with "; " between entries: {"A", "B"} gives "A; B", and no entries give empty text.
wxString JoinedBySemicolons(const wxArrayString& texts)
{
    wxString joined;
    for (const wxString& text : texts) {
        if (!joined.empty())
            joined += "; ";
        joined += text;
    }
    return joined;
}

// The number in front of " MB " in a memory size such as "128 MB (134217728 Bytes)".
bool MegabytesBeforeUnit(const Xml2Node& size, wxString& megabytes)
{
    if (!size.IsOk())
        return false;
    const wxString value = size.GetAttribute("Value");
    const int unit = value.Find(" MB ");
    if (unit == wxNOT_FOUND)
        return false;
    megabytes = value.Left(static_cast<size_t>(unit));
    long number = 0;
    return ReadDecimal(megabytes, number);
}

} // namespace

SysDesParseSIW_2011_02_03::SysDesParseSIW_2011_02_03(Xml2Document& document)
    : SysDesParseSIW_2009_10_02(document)
{
    // Overwrites only the ids set below. Every other query keeps the text the base constructor
    // gave it.
    InitQueries();
}

void SysDesParseSIW_2011_02_03::InitQueries()
{
    // Battery Life Percent now sits under the power policy page, with no "detail" level.
    SetQuery(kBatteryLifePercent, Query(kPowerPolicyPage) +
                                      R"(/item[@Property="Power Management Properties"])" +
                                      R"(/item[@Property="Battery Life Percent"])");
    SetQuery(kMemoryCapacities,
             Query(kHardwareSection) +
                 R"(/page[@Title="Memory"]/item[@Property="Device Locator"]/item[@Property="Capacity"])");
    // kCpuCount is now the "Summary" item. The logical and physical processor queries are built
    // from its text, so it must be set before them.
    SetQuery(kCpuCount, Query(kCpuPage) + R"(/item[@Property="Summary"])");
    SetQuery(kCoreCounts, Query(kCpuPage) + R"(/item/item[@Property="Number of Cores"])");
    SetQuery(kCpuNames, Query(kCpuPage) + R"(/item/item[@Property="CPU Name"])");
    SetQuery(kCpuClocks, Query(kCpuPage) + R"(/item/item[@Property="CPU Clock"])");
    SetQuery(kFirstCoreSpeeds, Query(kCpuPage) + R"(/item/item[@Property="Number of Cores"])" +
                                   R"(/item[@Property="Core #1"]/item[@Property="Speed"])");
    SetQuery(kLogicalProcessors, Query(kCpuCount) + R"(/item[@Property="Number of Logical Processors"])");
    SetQuery(kPhysicalProcessors, Query(kCpuCount) + R"(/item[@Property="Number of Physical Processors"])");
    SetQuery(kStorageDevices, Query(kHardwareSection) + R"(/page[@Title="Storage Devices"]/item)");
    SetQuery(kDiskLabelAttribute, "Property");
    SetQuery(kDisplayAdapters, Query(kVideoPage) + R"(/item[@Property="Video Adapter"])");
}

int SysDesParseSIW_2011_02_03::DecimalValueAt(QueryId id) const
{
    long number = 0;
    // -1 when the item is missing or its Value is not a decimal.
    return ReadDecimal(ValueAt(id), number) ? static_cast<int>(number) : -1;
}

int SysDesParseSIW_2011_02_03::GetCoreCount() const
{
    // One "Number of Cores" per processor package.
    long total = 0;
    // Two packages with 4 cores each give 8. No readable counts, or a total of zero, gives -1.
    for (const Xml2Node& cores : SelectNodes(kCoreCounts)) {
        long count = 0;
        if (ReadDecimal(cores.GetAttribute("Value"), count))
            total += count;
    }
    return total > 0 ? static_cast<int>(total) : -1;
}

int SysDesParseSIW_2011_02_03::GetLogicalProcessorCount() const
{
    return DecimalValueAt(kLogicalProcessors);
}

int SysDesParseSIW_2011_02_03::GetPhysicalProcessorCount() const
{
    return DecimalValueAt(kPhysicalProcessors);
}

wxString SysDesParseSIW_2011_02_03::GetCpuName() const
{
    wxArrayString names;
    for (const Xml2Node& name : SelectNodes(kCpuNames)) {
        if (name.HasAttribute("Value"))
            names.Add(name.GetAttribute("Value"));
    }
    return JoinedBySemicolons(names);
}

wxString SysDesParseSIW_2011_02_03::GetCpuClock() const
{
    // A package whose clock the library could not tell ("[unknown]") gets the
    // speed of its first core instead.
    const Xml2NodeList clocks = SelectNodes(kCpuClocks);
    const Xml2NodeList firstCoreSpeeds = SelectNodes(kFirstCoreSpeeds);
    wxArrayString texts;
    for (size_t i = 0; i < clocks.size(); ++i) {
        if (!clocks[i].HasAttribute("Value"))
            continue;
        wxString clock = clocks[i].GetAttribute("Value");
        // Clocks and first-core speeds are paired by position, i with i. Items without a Value are
        // skipped, but the index still advances.
        if (clock == "[unknown]" && i < firstCoreSpeeds.size() && firstCoreSpeeds[i].HasAttribute("Value"))
            clock = firstCoreSpeeds[i].GetAttribute("Value");
        texts.Add(clock);
    }
    return JoinedBySemicolons(texts);
}

bool SysDesParseSIW_2011_02_03::DistinctAdapters(std::vector<NamedAdapter>& adapters) const
{
    // The name is the adapter's Value or, when that is empty, its "Name [SIW]" child. An adapter
    // with an empty Value and no element children fails the whole walk. The first node seen for
    // each name is kept, and its node is what later lookups search.
    for (const Xml2Node& adapter : SelectNodes(kDisplayAdapters)) {
        wxString name = adapter.GetAttribute("Value");
        if (name.empty()) {
            if (ElementChildren(adapter).empty())
                return false;
            name = FindRelative(adapter, R"(item[@Property="Name [SIW]"])").GetAttribute("Value");
        }
        bool known = false;
        for (const NamedAdapter& seen : adapters)
            known = known || seen.first == name;
        if (!known)
            adapters.emplace_back(name, adapter);
    }
    return true;
}

bool SysDesParseSIW_2011_02_03::GetDisplayAdapters(wxArrayString& names) const
{
    std::vector<NamedAdapter> adapters;
    if (!DistinctAdapters(adapters))
        return false;
    for (const NamedAdapter& adapter : adapters)
        names.Add(adapter.first);
    return true;
}

bool SysDesParseSIW_2011_02_03::GetDisplayDriverVersions(wxArrayString& versions) const
{
    std::vector<NamedAdapter> adapters;
    if (!DistinctAdapters(adapters))
        return false;
    for (const NamedAdapter& adapter : adapters) {
        const Xml2Node version = FindRelative(adapter.second, R"(item[@Property="Driver Version"])");
        // A missing "Driver Version" gives "Unknown", so the versions stay in step with the names
        // from GetDisplayAdapters.
        versions.Add(version.IsOk() ? version.GetAttribute("Value") : wxString("Unknown"));
    }
    return true;
}

bool SysDesParseSIW_2011_02_03::GetNetworkAdapters(wxArrayString& names, wxArrayString& addresses) const
{
    // An adapter is the run of items from its "Description" to the next
    // adapter or the ARP table. The machine-wide IP settings also follow the
    // last adapter in this layout; an entry that runs into them is not an adapter.
    for (const Xml2Node& description : SelectNodes(kNetworkAdapters)) {
        const wxString name =
            description.GetAttribute("Property") == "Description" ? description.GetAttribute("Value") : wxString();
        wxString address;
        bool isAdapter = true;
        // The scan stops at the next "Description" or at "ARP Table". Any one of the four
        // machine-wide properties marks the run as not an adapter. When a run has several "IP
        // Address" items, the last one wins.
        for (Xml2Node item = description.NextSibling(); item.IsOk() && isAdapter; item = item.NextSibling()) {
            if (!item.IsElement())
                continue;
            const wxString property = item.GetAttribute("Property");
            if (property == "Description" || property == "ARP Table")
                break;
            if (property == "IP Address")
                address = AddressOrDisabled(item.GetAttribute("Value"));
            else if (property == "NetBIOS Resolution Uses DNS" || property == "WINS Proxy Enabled" ||
                     property == "IP Routing Enabled" || property == "System Status")
                isAdapter = false;
        }
        if (isAdapter) {
            names.Add(name);
            addresses.Add(address);
        }
    }
    return true;
}

void SysDesParseSIW_2011_02_03::AddGraphicsFromReport()
{
    Xml2Node graphics = AppendGraphicsElement();
    if (!graphics.IsOk())
        return;
    // Adapters missing any of the three memory sizes are skipped. Dedicated video "128" with
    // dedicated system "0" is written as discrete "true", and "0" with "64" as "false".
    for (const Xml2Node& adapter : SelectNodes(kDisplayAdapters)) {
        wxString video;
        wxString dedicatedSystem;
        wxString shared;
        const bool sized =
            MegabytesBeforeUnit(
                FindRelative(adapter, R"(item[@Property="Memory"]/item[@Property="Dedicated Video Memory"])"), video) &&
            MegabytesBeforeUnit(
                FindRelative(adapter, R"(item[@Property="Memory"]/item[@Property="Dedicated System Memory"])"),
                dedicatedSystem) &&
            MegabytesBeforeUnit(
                FindRelative(adapter, R"(item[@Property="Memory"]/item[@Property="Shared System Memory"])"), shared);
        if (!sized)
            continue;
        long videoMegabytes = 0;
        long systemMegabytes = 0;
        // These reads cannot fail, because MegabytesBeforeUnit already parsed the same text.
        ReadDecimal(video, videoMegabytes);
        ReadDecimal(dedicatedSystem, systemMegabytes);
        // Memory of its own and none taken from the system: a discrete card.
        const bool discrete = videoMegabytes >= 1 && systemMegabytes == 0;
        AppendGraphicsItem(graphics, adapter.GetAttribute("Value"), discrete ? "true" : "false", video,
                           dedicatedSystem, shared);
    }
}
