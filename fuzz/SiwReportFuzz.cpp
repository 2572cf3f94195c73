// A stored system description (as a results file carries it): the parser the
// report's title chooses, and the parser of every other release too, answer
// every question about any document without failing.
#include "FuzzEnvironment.h"

#include "SysDesController.h"
#include "Xml2Document.h"
#include "parsers/SysDesParse.h"
#include "parsers/SysDesParseFactory.h"

#include <wx/arrstr.h>

#include <cstddef>
#include <cstdint>

namespace {

// The number of report releases the factory knows (indexes 0 .. 17).
constexpr int kReleaseCount = 18;

// Calls every query of the parser and ignores each result. Only whether the calls return without
// failing matters.
void AskEverything(SysDesParse& parser)
{
    // first is reused as the out-list for batteries, disks, display adapters and driver versions,
    // and second joins it for network adapters. The battery count is read right after
    // GetBatteries, before later calls refill the list.
    wxArrayString first;
    wxArrayString second;
    parser.HasBattery();
    parser.HasBatteryLifePercent();
    parser.GetBatteries(first);
    // Indexes run from -1 to one past the last battery, so both out-of-range sides are asked. With
    // 2 batteries the loop asks -1, 0, 1 and 2.
    for (int index = -1; index <= static_cast<int>(first.size()); ++index) {
        parser.GetDesignedCapacity(index);
        parser.GetFullChargedCapacity(index);
    }
    parser.HasPowerPolicy();
    parser.GetSleepAfter();
    parser.GetDisplayOffAfter();
    parser.GetActivePowerScheme();
    parser.GetPhysicalMemory();
    parser.GetInstalledMemory();
    parser.HasCpuCount();
    parser.GetCoreCount();
    parser.GetLogicalProcessorCount();
    parser.GetPhysicalProcessorCount();
    parser.GetCpuName();
    parser.GetCpuClock();
    parser.HasMotherboard();
    parser.GetMotherboardManufacturer();
    parser.GetMotherboardModel();
    parser.HasStorage();
    const int disks = parser.GetDiskCount();
    parser.GetDisks(first);
    // Disks are asked the same way, from -1 to the reported count, but stopping below 64. A
    // document claiming a huge count cannot make the loop run that long. A count of 3 asks -1
    // through 3.
    for (int index = -1; index <= disks && index < 64; ++index) {
        parser.GetWriteCacheSetting(index);
        parser.GetCachePowerProtected(index);
    }
    parser.HasGraphics();
    parser.HasDiscreteGraphics();
    parser.HasOtherGraphics();
    parser.GetMaxDedicatedVideoMemory();
    parser.GetReserved();
    parser.GetDisplayAdapters(first);
    parser.GetDisplayDriverVersions(first);
    parser.HasHdVideoCapture();
    parser.HasOperatingSystem();
    parser.GetOsName();
    parser.GetKernelVersion();
    parser.GetOsLanguage();
    parser.GetScreenResolution();
    parser.GetDisplaySize();
    parser.GetBrightness();
    parser.GetMonitorModel();
    parser.GetOnBatteryPercentA();
    parser.GetOnBatteryPercentB();
    parser.GetOnBatteryTimeout();
    parser.HasBios();
    parser.GetBios();
    parser.GetNetworkAdapters(first, second);
    parser.GetVirtualMemory();
    parser.GetVisualFxSetting();
    parser.GetDesktopComposition();
    parser.HasVolumeLevel();
    parser.GetVolumeLevel();
    parser.AddGraphicsFromReport();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzEnvironment::Get();
    // The first byte picks the release and the rest is the document, so an empty input has nothing
    // to read.
    if (size < 1)
        return 0;
    Xml2Document stored;
    stored.ParseText(FuzzText(data + 1, size - 1), false);
    {
        // The controller is built even from a document that failed to parse. The block ends it
        // before the factory's parser is made.
        SysDesController system(stored.GetRoot());
        system.ToText();
        system.GetScreenResolution();
        if (system.GetParser() != nullptr)
            AskEverything(*system.GetParser());
    }
    // The factory only receives documents that parsed.
    if (!stored.IsValid())
        return 0;
    // Every release's parser, whatever the title says.
    auto parser = SysDesParseFactory::CreateForIndex(data[0] % kReleaseCount, stored);
    // A first byte of 200 asks for release 200 % 18 = 2. The factory may return no parser, and
    // that case is skipped.
    if (parser)
        AskEverything(*parser);
    return 0;
}
