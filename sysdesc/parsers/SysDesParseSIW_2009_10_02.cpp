/*
 * Answers the summary questions about a system description in the oldest report layout by running
 * path queries over the document. The constructor fills a table of query texts keyed by id. Most
 * getters look up one id and return an item's "Value" attribute or an element's content, or -1,
 * "Unknown", empty text or false when the node is missing. Page queries must be set before the
 * item queries built from them, because each item query starts from the text of its page.
 * AddGraphicsFromReport writes the "additional/graphics" element that the graphics getters read.
 */
#include "SysDesParseSIW_2009_10_02.h"

#include "AnsiCodePage.h"
#include "SysDesReportText.h"

#include <wx/log.h>

#include <libxml/tree.h>

#include <string>

using namespace SysDesReportText;

SysDesParseSIW_2009_10_02::SysDesParseSIW_2009_10_02(Xml2Document& document)
    : SysDesParse(document)
{
    // During construction this virtual call resolves to this class's own InitQueries. A derived
    // constructor therefore calls its own InitQueries after this one, overwriting only the ids
    // whose layout changed.
    InitQueries();
}

void SysDesParseSIW_2009_10_02::InitQueries()
{
    // Sections and pages first: the item queries below are built on them.
    SetQuery(kHardwareSection, "/sysinfo/report/hardware");
    SetQuery(kSoftwareSection, "/sysinfo/report/software");
    SetQuery(kNetworkSection, "/sysinfo/report/network");
    SetQuery(kCpuPage, Query(kHardwareSection) + R"(/page[@Title="CPU Info"])");
    SetQuery(kSystemSummaryPage, Query(kHardwareSection) + R"(/page[@Title="System Summary"])");
    SetQuery(kBatteryPage, Query(kHardwareSection) + R"(/page[@Title="Battery"])");
    SetQuery(kBiosPage, Query(kHardwareSection) + R"(/page[@Title="BIOS"])");
    SetQuery(kPowerPolicyPage, Query(kHardwareSection) + R"(/page[@Title="Power Policy"])");
    // The active plan is the item whose Value is "Active". Its Property attribute holds the
    // scheme's name, which GetActivePowerScheme returns.
    SetQuery(kActivePowerPlan, Query(kPowerPolicyPage) + R"(/item[@Value="Active"])");
    SetQuery(kVideoPage, Query(kHardwareSection) + R"(/page[@Title="Video"])");
    SetQuery(kOperatingSystem, Query(kSoftwareSection) + R"(/page[@Title="Operating System"])");
    SetQuery(kMotherboardPage, Query(kHardwareSection) + R"(/page[@Title="Motherboard"])");
    SetQuery(kAdditional, "/sysinfo/additional");

    // In this layout the battery life percent sits inside a "detail" element under the power
    // management item.
    SetQuery(kBatteryLifePercent,
             Query(kBatteryPage) + R"(/item[@Property="Power Management Properties"])" +
                 R"(/detail[@Title="Power Management Properties"])" + R"(/item[@Property="Battery Life Percent"])");
    SetQuery(kSleepAfterPluggedIn,
             Query(kActivePowerPlan) +
                 R"(/item[@Property="Sleep"]/item[@Property="Sleep after"]/item[@Property="Plugged In"])");
    SetQuery(kDisplayOffPluggedIn,
             Query(kActivePowerPlan) +
                 R"(/item[@Property="Display"]/item[@Property="Turn off display after"]/item[@Property="Plugged In"])");
    SetQuery(kPhysicalMemory, Query(kSystemSummaryPage) + R"(/item[@Property="Physical Memory"])");
    SetQuery(kMemoryCapacities,
             Query(kHardwareSection) +
                 R"(/page[@Title="Memory"]/item[@Property="Device Locator"]/detail/item[@Property="Capacity"])");
    // The custom raw-string delimiter is needed because the path contains `)"` inside "CPU(s)",
    // which would end a plain raw string early.
    SetQuery(kCpuCount, Query(kCpuPage) + R"q(/item[@Property="Number of CPU(s)"])q");
    SetQuery(kCpuNames, Query(kCpuPage) + R"(/item[@Property="CPU Full Name"])");
    SetQuery(kCpuClocks, Query(kCpuPage) + R"(/item[@Property="CPU Clock"])");
    SetQuery(kFirstCoreSpeeds, Query(kCpuPage) + R"(/item[@Property="Core 0 Speed"])");
    SetQuery(kStorageDevices, Query(kHardwareSection) + R"(/page[@Title="Storage Devices"]/item/detail)");
    // This id holds an attribute name, not a path. GetDisks reads each device's label from the
    // attribute it names.
    SetQuery(kDiskLabelAttribute, "Title");
    SetQuery(kWriteCacheSettings, Query(kAdditional) + "/DiskDrivePolicies/Disk/UserWriteCacheSetting");
    SetQuery(kCachePowerProtection, Query(kAdditional) + "/DiskDrivePolicies/Disk/CacheIsPowerProtected");
    SetQuery(kGraphics, Query(kAdditional) + "/graphics");
    SetQuery(kDisplayAdapters, Query(kVideoPage) + R"(/item[@Property="Display Adapter"])");
    SetQuery(kCurrentResolution, Query(kVideoPage) + R"(/item[@Property="Monitor"]/item[@Property="Current Resolution"])");
    SetQuery(kMonitorModel, Query(kVideoPage) + R"(/item[@Property="Monitor"]/item[@Property="Model"])");
    SetQuery(kDisplaySize, Query(kVideoPage) + R"(/item[@Property="Monitor"]/item[@Property="Display Size"])");
    SetQuery(kBrightness, Query(kVideoPage) + R"(/item[@Property="Monitor"]/item[@Property="Brightness"])");
    SetQuery(kHdVideoCapture, Query(kAdditional) + "/HDVideoCapture");
    SetQuery(kOsName, Query(kOperatingSystem) + R"(/item[@Property="Name"])");
    SetQuery(kKernelVersion, Query(kOperatingSystem) + R"(/item[@Property="Kernel Version"])");
    SetQuery(kOsLanguage, Query(kOperatingSystem) + R"(/item[@Property="Language"])");
    SetQuery(kMotherboardManufacturer, Query(kMotherboardPage) + R"(/item[@Property="Manufacturer"])");
    SetQuery(kMotherboardModel, Query(kMotherboardPage) + R"(/item[@Property="Model"])");
    SetQuery(kNetworkAdapters,
             Query(kNetworkSection) + R"(/page[@Title="Network Information"]/item[@Property="Description"])");
    SetQuery(kVirtualMemory, Query(kHardwareSection) + R"(/page[@Title="System Summary"]/item[@Property="Virtual Memory"])");
    SetQuery(kVisualFxSetting, Query(kAdditional) + "/VisualEffects/VisualFXSetting");
    SetQuery(kDesktopComposition, Query(kAdditional) + "/VisualEffects/EnableDesktopComposition");
}

// ---- battery ----------------------------------------------------------------

bool SysDesParseSIW_2009_10_02::HasBattery() const
{
    return Exists(kBatteryPage);
}

bool SysDesParseSIW_2009_10_02::HasBatteryLifePercent() const
{
    return Exists(kBatteryLifePercent);
}

int SysDesParseSIW_2009_10_02::BatteryCapacity(const wxString& itemQuery, const char* notInMilliwattHours,
                                               int index) const
{
    // The query starts with "//", so it finds the capacity items anywhere in
    // the document; the battery page only has to exist.
    const Xml2NodeList items = SelectRelative(FindNode(kBatteryPage), itemQuery);
    // A negative or past-the-end index gives 0, the same answer as a value that is not in
    // milliwatt-hours.
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return 0;
    const wxString value = items[static_cast<size_t>(index)].GetAttribute("Value");
    int capacity = 0;
    if (!CapacityInMilliwattHours(value, capacity)) {
        // The message text is the format, and the value fills its %s.
        wxLogMessage(wxString(notInMilliwattHours), value);
        return 0;
    }
    return capacity;
}

int SysDesParseSIW_2009_10_02::GetDesignedCapacity(int index) const
{
    return BatteryCapacity(R"(//item[@Property="Designed Capacity"])", "Battery Capacity not in mWh:  %s", index);
}

int SysDesParseSIW_2009_10_02::GetFullChargedCapacity(int index) const
{
    return BatteryCapacity(R"(//item[@Property="Fully Charged Capacity"])",
                           "Fully Charged Battery Capacity not in mWh:  %s", index);
}

wxString SysDesParseSIW_2009_10_02::BlankAndValue(const Xml2Node& context, const wxString& expression) const
{
    // An empty context node makes the expression run against the whole document. GetBios relies on
    // this by passing Xml2Node().
    const Xml2Node item = context.IsOk() ? FindRelative(context, expression) : FindNode(expression);
    return item.IsOk() ? " " + item.GetAttribute("Value") : wxString();
}

bool SysDesParseSIW_2009_10_02::GetBatteries(wxArrayString& batteries) const
{
    // Each child item of the battery page is one battery. Manufacturer "X", Name "Y" and no Unique
    // ID give " X Y". Entries are appended to the array, and the result is true even when there is
    // no battery page.
    for (const Xml2Node& battery : Document().SelectNodes(Query(kBatteryPage) + "/item")) {
        batteries.Add(BlankAndValue(battery, R"(item[@Property="Manufacturer"])") +
                      BlankAndValue(battery, R"(item[@Property="Name"])") +
                      BlankAndValue(battery, R"(item[@Property="Unique ID"])"));
    }
    return true;
}

// ---- power policy -------------------------------------------------------------

bool SysDesParseSIW_2009_10_02::HasPowerPolicy() const
{
    return Exists(kPowerPolicyPage);
}

int SysDesParseSIW_2009_10_02::GetSleepAfter() const
{
    const Xml2Node setting = FindNode(kSleepAfterPluggedIn);
    // -1 when the plugged-in setting is absent. Otherwise the value text and its label go to
    // TimeSettingSeconds.
    return setting.IsOk() ? TimeSettingSeconds(setting.GetAttribute("Value"), "Sleep after ") : -1;
}

int SysDesParseSIW_2009_10_02::GetDisplayOffAfter() const
{
    const Xml2Node setting = FindNode(kDisplayOffPluggedIn);
    return setting.IsOk() ? TimeSettingSeconds(setting.GetAttribute("Value"), "Turn off display after ") : -1;
}

wxString SysDesParseSIW_2009_10_02::GetActivePowerScheme() const
{
    const Xml2Node plan = FindNode(kActivePowerPlan);
    return plan.IsOk() ? plan.GetAttribute("Property") : wxString();
}

// ---- memory ---------------------------------------------------------------------

int SysDesParseSIW_2009_10_02::GetPhysicalMemory() const
{
    const wxString value = ValueAt(kPhysicalMemory);
    // Only the text before the first blank is read, so "2048 MB" gives 2048. An empty or
    // non-decimal number gives -1.
    const wxString number = value.BeforeFirst(' ');
    long memory = 0;
    if (number.empty() || !ReadDecimal(number, memory))
        return -1;
    return static_cast<int>(memory);
}

int SysDesParseSIW_2009_10_02::GetInstalledMemory() const
{
    long total = 0;
    bool parsed = false;
    // Sums the capacity of each module. " MBytes" is tried before " MB", so "1024 MBytes" and
    // "2048 MB" add up to 3072. Items without a recognised unit or number are skipped, and -1
    // comes only when none could be read.
    for (const Xml2Node& capacity : SelectNodes(kMemoryCapacities)) {
        if (!capacity.HasAttribute("Value"))
            continue;
        const wxString value = capacity.GetAttribute("Value");
        int unit = value.Find(" MBytes");
        if (unit == wxNOT_FOUND)
            unit = value.Find(" MB");
        long megabytes = 0;
        if (unit != wxNOT_FOUND && ReadDecimal(value.Left(static_cast<size_t>(unit)), megabytes)) {
            total += megabytes;
            parsed = true;
        }
    }
    return parsed ? static_cast<int>(total) : -1;
}

// ---- processor ----------------------------------------------------------------

bool SysDesParseSIW_2009_10_02::HasCpuCount() const
{
    return Exists(kCpuCount);
}

int SysDesParseSIW_2009_10_02::CountBeforeMarker(const wxString& marker, bool afterLastSlash) const
{
    // The count text reads like "One Physical Processor / Four Cores / Eight
    // Logical Processors".
    const Xml2Node count = FindNode(kCpuCount);
    if (!count.IsOk())
        return -1;
    const wxString text = count.GetAttribute("Value");
    const int markerAt = text.Find(marker);
    if (markerAt == wxNOT_FOUND)
        return -1;
    // Worked case, marker " Core" in "One Physical Processor / Four Cores / Eight Logical
    // Processors". The last "/" before the marker is the first slash, and skipping it and one
    // blank leaves "Four" for NumberWord. With afterLastSlash false (physical processors) the
    // start stays 0, leaving "One".
    const size_t end = static_cast<size_t>(markerAt);
    size_t start = 0;
    if (afterLastSlash) {
        // A marker at position 0 would make end - 1 wrap around, so no slash is searched for. When
        // no slash is found, the start stays 0 and the whole prefix is used.
        const size_t slash = end == 0 ? wxString::npos : text.rfind('/', end - 1);
        if (slash != wxString::npos) {
            start = slash + 1;
            if (start < end && text[start] == ' ')
                ++start;
        }
    }
    return NumberWord(text.Mid(start, end - start));
}

int SysDesParseSIW_2009_10_02::GetCoreCount() const
{
    return CountBeforeMarker(" Core", true);
}

int SysDesParseSIW_2009_10_02::GetLogicalProcessorCount() const
{
    return CountBeforeMarker(" Logical Processor", true);
}

int SysDesParseSIW_2009_10_02::GetPhysicalProcessorCount() const
{
    return CountBeforeMarker(" Physical Processor", false);
}

wxString SysDesParseSIW_2009_10_02::GetCpuName() const
{
    return ValueAt(kCpuNames);
}

wxString SysDesParseSIW_2009_10_02::GetCpuClock() const
{
    // "CPU Clock" is preferred. The "Core 0 Speed" item is the fallback.
    if (Exists(kCpuClocks))
        return ValueAt(kCpuClocks);
    return ValueAt(kFirstCoreSpeeds);
}

// ---- motherboard --------------------------------------------------------------

bool SysDesParseSIW_2009_10_02::HasMotherboard() const
{
    return Exists(kMotherboardPage);
}

wxString SysDesParseSIW_2009_10_02::GetMotherboardManufacturer() const
{
    return ValueAt(kMotherboardManufacturer);
}

wxString SysDesParseSIW_2009_10_02::GetMotherboardModel() const
{
    return ValueAt(kMotherboardModel);
}

// ---- storage --------------------------------------------------------------------

bool SysDesParseSIW_2009_10_02::HasStorage() const
{
    return Exists(kStorageDevices);
}

int SysDesParseSIW_2009_10_02::GetDiskCount() const
{
    wxArrayString disks;
    // With this class's GetDisks, which always returns true, the count is the number of fixed
    // disks it lists.
    if (!GetDisks(disks))
        return -1;
    return static_cast<int>(disks.size());
}

bool SysDesParseSIW_2009_10_02::GetDisks(wxArrayString& disks) const
{
    for (const Xml2Node& device : SelectNodes(kStorageDevices)) {
        // Only fixed disks count: "Disk <number>", not removable.
        const wxString label = device.GetAttribute(Query(kDiskLabelAttribute));
        if (!label.StartsWith("Disk "))
            continue;
        long number = 0;
        // AfterFirst(' ') takes the text after the first blank: "Disk 1" gives "1".
        if (!ReadDecimal(label.AfterFirst(' '), number) || number < 0)
            continue;
        const Xml2Node removable = FindRelative(device, R"(item[@Property="Removable"])");
        if (!removable.IsOk() || removable.GetAttribute("Value") != "No")
            continue;
        const wxString size = FindRelative(device, R"(item[@Property="Size"])").GetAttribute("Value");
        const wxString model = FindRelative(device, R"(item[@Property="Model"])").GetAttribute("Value");
        // Each entry is "<Size> <Model>" from the device's items, appended to the caller's array.
        disks.Add(size + " " + model);
    }
    return true;
}

wxString SysDesParseSIW_2009_10_02::PolicyForDisk(QueryId id, int diskIndex) const
{
    for (const Xml2Node& policy : SelectNodes(id)) {
        long index = 0;
        // A policy element's parent Disk element carries the "Index". The content of the first
        // policy whose disk index matches is returned, and "Unknown" when no disk has that index.
        if (ReadDecimal(policy.Parent().GetAttribute("Index"), index) && index == diskIndex)
            return policy.GetContent();
    }
    return "Unknown";
}

wxString SysDesParseSIW_2009_10_02::GetWriteCacheSetting(int diskIndex) const
{
    return PolicyForDisk(kWriteCacheSettings, diskIndex);
}

wxString SysDesParseSIW_2009_10_02::GetCachePowerProtected(int diskIndex) const
{
    return PolicyForDisk(kCachePowerProtection, diskIndex);
}

// ---- graphics -------------------------------------------------------------------

bool SysDesParseSIW_2009_10_02::HasGraphics() const
{
    return Exists(kGraphics);
}

bool SysDesParseSIW_2009_10_02::HasGraphicsWithDiscrete(const wxString& discrete) const
{
    for (const Xml2Node& adapter : ElementChildren(FindNode(kGraphics))) {
        // Children other than "item" elements are skipped.
        if (adapter.GetName() != "item")
            continue;
        const Xml2Node flag = FindRelative(adapter, "Discrete");
        if (!flag.IsOk())
            return false;
        if (flag.GetContent() == discrete)
            return true;
    }
    return false;
}

bool SysDesParseSIW_2009_10_02::HasDiscreteGraphics() const
{
    return HasGraphicsWithDiscrete("true");
}

bool SysDesParseSIW_2009_10_02::HasOtherGraphics() const
{
    return HasGraphicsWithDiscrete("false");
}

int SysDesParseSIW_2009_10_02::GetMaxDedicatedVideoMemory() const
{
    long largest = -1;
    // Starts at -1 and keeps the largest readable size. An adapter without a DedicatedVideoMemory
    // element makes the whole answer -1. "Unknown" contents, as written by AddGraphicsFromReport,
    // are skipped, so 256 and "Unknown" give 256, and only "Unknown" gives -1.
    for (const Xml2Node& adapter : ElementChildren(FindNode(kGraphics))) {
        if (adapter.GetName() != "item")
            continue;
        const Xml2Node memory = FindRelative(adapter, "DedicatedVideoMemory");
        if (!memory.IsOk())
            return -1;
        long megabytes = 0;
        if (ReadDecimal(memory.GetContent(), megabytes) && megabytes > largest)
            largest = megabytes;
    }
    return static_cast<int>(largest);
}

int SysDesParseSIW_2009_10_02::GetReserved() const
{
    return -1;
}

bool SysDesParseSIW_2009_10_02::GetDisplayAdapters(wxArrayString& adapters) const
{
    // No graphics children gives false, and so does any child without a Description. Names are
    // collected first and copied out only after the walk, so on failure the caller's array is left
    // unchanged. Repeated names are kept once, in first-seen order.
    const Xml2NodeList items = ElementChildren(FindNode(kGraphics));
    if (items.empty())
        return false;
    wxArrayString distinct;
    for (const Xml2Node& item : items) {
        const Xml2Node description = FindRelative(item, "Description");
        if (!description.IsOk())
            return false;
        const wxString name = description.GetContent();
        if (distinct.Index(name) == wxNOT_FOUND)
            distinct.Add(name);
    }
    for (const wxString& name : distinct)
        adapters.Add(name);
    return true;
}

bool SysDesParseSIW_2009_10_02::GetDisplayDriverVersions(wxArrayString&) const
{
    return true;
}

Xml2Node SysDesParseSIW_2009_10_02::AppendGraphicsElement()
{
    Xml2Node additional = FindNode(kAdditional);
    return additional.IsOk() ? additional.AddChild("graphics") : Xml2Node();
}

Xml2Node SysDesParseSIW_2009_10_02::AddTextElement(Xml2Node& parent, const wxString& name, const wxString& text)
{
    // Empty text leaves the new element with no content.
    Xml2Node child = parent.AddChild(name);
    if (child.IsOk() && !text.empty()) {
        // The text came out of the document as its bytes widened one per
        // character; narrowing gives those bytes back, stored as they are so
        // that a name with "&" or non-ASCII characters is copied unchanged.
        const std::string bytes = NarrowAnsi(text);
        xmlNodeAddContentLen(child.Handle(), reinterpret_cast<const xmlChar*>(bytes.data()),
                             static_cast<int>(bytes.size()));
    }
    return child;
}

void SysDesParseSIW_2009_10_02::AppendGraphicsItem(Xml2Node& graphics, const wxString& description,
                                                   const wxString& discrete, const wxString& dedicatedVideoMemory,
                                                   const wxString& dedicatedSystemMemory,
                                                   const wxString& sharedSystemMemory)
{
    Xml2Node item = graphics.AddChild("item");
    AddTextElement(item, "Description", description);
    AddTextElement(item, "Discrete", discrete);
    AddTextElement(item, "DedicatedVideoMemory", dedicatedVideoMemory);
    AddTextElement(item, "DedicatedSystemMemory", dedicatedSystemMemory);
    AddTextElement(item, "SharedSystemMemory", sharedSystemMemory);
}

// Only the video page's "Display Adapter" items are copied. All four memory and discrete fields
// become "Unknown", so HasDiscreteGraphics and HasOtherGraphics both answer false for such items.
// Nothing is written when the video page or the "additional" element is missing.
void SysDesParseSIW_2009_10_02::AddGraphicsFromReport()
{
    const Xml2Node video = FindNode(kVideoPage);
    if (!video.IsOk())
        return;
    Xml2Node graphics = AppendGraphicsElement();
    if (!graphics.IsOk())
        return;
    // This report names the adapters but says nothing about their memory.
    for (const Xml2Node& item : ElementChildren(video)) {
        if (item.GetAttribute("Property") == "Display Adapter")
            AppendGraphicsItem(graphics, item.GetAttribute("Value"), "Unknown", "Unknown", "Unknown", "Unknown");
    }
}

bool SysDesParseSIW_2009_10_02::HasHdVideoCapture() const
{
    const Xml2Node capture = FindNode(kHdVideoCapture);
    // An HDVideoCapture element with no children counts as no capture.
    return capture.IsOk() && capture.ChildCount() > 0;
}

// ---- operating system, display, BIOS ------------------------------------------

bool SysDesParseSIW_2009_10_02::HasOperatingSystem() const
{
    return Exists(kOperatingSystem);
}

wxString SysDesParseSIW_2009_10_02::GetOsName() const
{
    return ValueAt(kOsName);
}

wxString SysDesParseSIW_2009_10_02::GetKernelVersion() const
{
    return ValueAt(kKernelVersion);
}

wxString SysDesParseSIW_2009_10_02::GetOsLanguage() const
{
    return ValueAt(kOsLanguage);
}

wxString SysDesParseSIW_2009_10_02::GetScreenResolution() const
{
    return ValueAt(kCurrentResolution);
}

// The monitor details and the battery-side power settings appear in the
// report from release 1.1.20120125 on.
wxString SysDesParseSIW_2009_10_02::GetDisplaySize() const
{
    return "Unknown";
}

wxString SysDesParseSIW_2009_10_02::GetBrightness() const
{
    return "Unknown";
}

wxString SysDesParseSIW_2009_10_02::GetMonitorModel() const
{
    return "Unknown";
}

wxString SysDesParseSIW_2009_10_02::GetOnBatteryPercentA() const
{
    return "Unknown";
}

wxString SysDesParseSIW_2009_10_02::GetOnBatteryPercentB() const
{
    return "Unknown";
}

wxString SysDesParseSIW_2009_10_02::GetOnBatteryTimeout() const
{
    return "Unknown";
}

bool SysDesParseSIW_2009_10_02::HasBios() const
{
    return Exists(kBiosPage);
}

wxString SysDesParseSIW_2009_10_02::GetBios() const
{
    // Searched in the whole document, whether or not the BIOS page exists.
    wxString bios;
    for (const char* property : {"BIOS Vendor", "BIOS Version", "Firmware Version", "BIOS Date"})
        bios += BlankAndValue(Xml2Node(), wxString::Format(R"(//item[@Property="%s"])", property));
    return bios;
}

// ---- network, memory settings, visual effects, sound ----------------------------

bool SysDesParseSIW_2009_10_02::GetNetworkAdapters(wxArrayString&, wxArrayString&) const
{
    // Answers false and leaves both arrays untouched.
    return false;
}

wxString SysDesParseSIW_2009_10_02::GetVirtualMemory() const
{
    return ValueAt(kVirtualMemory);
}

wxString SysDesParseSIW_2009_10_02::GetVisualFxSetting() const
{
    return FindNode(kVisualFxSetting).GetContent();
}

wxString SysDesParseSIW_2009_10_02::GetDesktopComposition() const
{
    return FindNode(kDesktopComposition).GetContent();
}

bool SysDesParseSIW_2009_10_02::HasVolumeLevel() const
{
    return false;
}

int SysDesParseSIW_2009_10_02::GetVolumeLevel() const
{
    return -1;
}
