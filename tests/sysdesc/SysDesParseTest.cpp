// Summary items read from system descriptions of several report layouts.

#include "parsers/SysDesParse.h"
#include "parsers/SysDesParseFactory.h"

#include "AnsiCodePage.h"
#include "LogCapture.h"
#include "MakerNamespace.h"
#include "Xml2Document.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Converts wide wx text to a narrow std::string through NarrowAnsi, so that gtest compares and
// prints plain strings.
std::string Bytes(const wxString& text)
{
    return NarrowAnsi(text);
}

// Converts each entry in order. An empty array gives an empty vector, which the expected cases
// write as {}.
Texts Bytes(const wxArrayString& texts)
{
    Texts bytes;
    for (const wxString& text : texts)
        bytes.push_back(NarrowAnsi(text));
    return bytes;
}

// Builds the full path of a fixture file. When TARVIK_SOURCE_DIR is set, the name is appended to
// "<that root>/tests/sysdesc/fixtures/". Otherwise it goes under "fixtures/" beside this source
// file, as __FILE__ recorded it at compile time. For example, with the variable unset,
// "report-newest.xml" resolves to "<folder of this file>/fixtures/report-newest.xml".
std::string FixturePath(const std::string& name)
{
    // std::getenv returns a null pointer when the variable is not set, and that selects the
    // __FILE__ fallback.
    const char* source = std::getenv("TARVIK_SOURCE_DIR");
    const std::string folder = source != nullptr
                                   ? std::string(source) + "/tests/sysdesc/fixtures/"
                                   : wxFileName(__FILE__).GetPath().ToStdString() + "/fixtures/";
    return folder + name;
}

// Returns the parse result so callers can ASSERT on it and stop before building a parser over an
// empty document.
bool LoadFixture(Xml2Document& document, const std::string& name)
{
    return document.ParseFile(FixturePath(name), false);
}

// Every item the report view and the controller use, read in one go.
struct Summary {
    // The processor, memory and graphics ints count as unknown at -1 in the expected cases, while
    // the defaults of zero are what a description without a report gives.
    std::string cpuName;
    std::string cpuClock;
    int cores = 0;
    int logicalProcessors = 0;
    int physicalProcessors = 0;
    int installedMemory = 0;
    int physicalMemory = 0;
    Texts disks;
    // The write cache and power protection items of the disk at index 0, and the write cache of
    // the disk at index 1. A report with a single disk gives "Unknown" for the second.
    std::string writeCache0;
    std::string powerProtected0;
    std::string writeCache1;
    Texts adapters;
    Texts driverVersions;
    bool hasGraphics = false;
    bool hasDiscreteGraphics = false;
    bool hasOtherGraphics = false;
    int maxDedicatedVideoMemory = 0;
    bool hasHdVideoCapture = false;
    std::string powerPlan;
    int sleepAfter = 0;
    int displayOffAfter = 0;
    std::string osName;
    std::string kernelVersion;
    std::string osLanguage;
    bool networkRead = false;
    Texts networkNames;
    Texts networkAddresses;
    std::string resolution;
    std::string virtualMemory;
    std::string visualEffects;
    std::string desktopComposition;
    std::string bios;
    std::string boardMaker;
    std::string boardModel;
    std::string displaySize;
    std::string brightness;
    std::string monitorModel;
    std::string onBatteryPercentA;
    std::string onBatteryPercentB;
    std::string onBatteryTimeout;
    bool hasVolumeLevel = false;
    int volumeLevel = 0;
    // The battery list, with designedCapacity and fullChargedCapacity read for battery index 0
    // only.
    Texts batteries;
    int designedCapacity = 0;
    int fullChargedCapacity = 0;
};

// Calls every getter the summary needs on one parser and converts the results to narrow text.
// Return values are kept only where they carry meaning: networkRead keeps the result of
// GetNetworkAdapters because the oldest layout reports false. GetDisks and GetBatteries are
// expected to succeed for every layout, even when their lists come back empty.
Summary ReadSummary(const SysDesParse& parser)
{
    Summary s;
    s.cpuName = Bytes(parser.GetCpuName());
    s.cpuClock = Bytes(parser.GetCpuClock());
    s.cores = parser.GetCoreCount();
    s.logicalProcessors = parser.GetLogicalProcessorCount();
    s.physicalProcessors = parser.GetPhysicalProcessorCount();
    s.installedMemory = parser.GetInstalledMemory();
    s.physicalMemory = parser.GetPhysicalMemory();
    wxArrayString disks;
    // Must be true even for the fixture whose expected disk list is empty.
    EXPECT_TRUE(parser.GetDisks(disks));
    s.disks = Bytes(disks);
    s.writeCache0 = Bytes(parser.GetWriteCacheSetting(0));
    s.powerProtected0 = Bytes(parser.GetCachePowerProtected(0));
    s.writeCache1 = Bytes(parser.GetWriteCacheSetting(1));
    wxArrayString adapters;
    // The return value is ignored here; the graphics tests below check it.
    parser.GetDisplayAdapters(adapters);
    s.adapters = Bytes(adapters);
    wxArrayString versions;
    parser.GetDisplayDriverVersions(versions);
    s.driverVersions = Bytes(versions);
    s.hasGraphics = parser.HasGraphics();
    s.hasDiscreteGraphics = parser.HasDiscreteGraphics();
    s.hasOtherGraphics = parser.HasOtherGraphics();
    s.maxDedicatedVideoMemory = parser.GetMaxDedicatedVideoMemory();
    s.hasHdVideoCapture = parser.HasHdVideoCapture();
    s.powerPlan = Bytes(parser.GetActivePowerScheme());
    s.sleepAfter = parser.GetSleepAfter();
    s.displayOffAfter = parser.GetDisplayOffAfter();
    s.osName = Bytes(parser.GetOsName());
    s.kernelVersion = Bytes(parser.GetKernelVersion());
    s.osLanguage = Bytes(parser.GetOsLanguage());
    wxArrayString names;
    wxArrayString addresses;
    // Kept rather than asserted, since the oldest fixture expects false with both lists empty.
    s.networkRead = parser.GetNetworkAdapters(names, addresses);
    s.networkNames = Bytes(names);
    s.networkAddresses = Bytes(addresses);
    s.resolution = Bytes(parser.GetScreenResolution());
    s.virtualMemory = Bytes(parser.GetVirtualMemory());
    s.visualEffects = Bytes(parser.GetVisualFxSetting());
    s.desktopComposition = Bytes(parser.GetDesktopComposition());
    s.bios = Bytes(parser.GetBios());
    s.boardMaker = Bytes(parser.GetMotherboardManufacturer());
    s.boardModel = Bytes(parser.GetMotherboardModel());
    s.displaySize = Bytes(parser.GetDisplaySize());
    s.brightness = Bytes(parser.GetBrightness());
    s.monitorModel = Bytes(parser.GetMonitorModel());
    s.onBatteryPercentA = Bytes(parser.GetOnBatteryPercentA());
    s.onBatteryPercentB = Bytes(parser.GetOnBatteryPercentB());
    s.onBatteryTimeout = Bytes(parser.GetOnBatteryTimeout());
    s.hasVolumeLevel = parser.HasVolumeLevel();
    s.volumeLevel = parser.GetVolumeLevel();
    wxArrayString batteries;
    // Most fixtures expect an empty battery list, and this still has to report success.
    EXPECT_TRUE(parser.GetBatteries(batteries));
    s.batteries = Bytes(batteries);
    s.designedCapacity = parser.GetDesignedCapacity(0);
    s.fullChargedCapacity = parser.GetFullChargedCapacity(0);
    return s;
}

// Streams the field name after the comparison, so a failure says which item differs. It relies on
// variables named expected and actual being in scope.
#define EXPECT_FIELD(field) EXPECT_EQ(expected.field, actual.field) << #field

// Uses EXPECT rather than ASSERT for each item, so one run reports every differing item of a
// layout instead of stopping at the first.
void ExpectSummary(const Summary& expected, const Summary& actual)
{
    EXPECT_FIELD(cpuName);
    EXPECT_FIELD(cpuClock);
    EXPECT_FIELD(cores);
    EXPECT_FIELD(logicalProcessors);
    EXPECT_FIELD(physicalProcessors);
    EXPECT_FIELD(installedMemory);
    EXPECT_FIELD(physicalMemory);
    EXPECT_FIELD(disks);
    EXPECT_FIELD(writeCache0);
    EXPECT_FIELD(powerProtected0);
    EXPECT_FIELD(writeCache1);
    EXPECT_FIELD(adapters);
    EXPECT_FIELD(driverVersions);
    EXPECT_FIELD(hasGraphics);
    EXPECT_FIELD(hasDiscreteGraphics);
    EXPECT_FIELD(hasOtherGraphics);
    EXPECT_FIELD(maxDedicatedVideoMemory);
    EXPECT_FIELD(hasHdVideoCapture);
    EXPECT_FIELD(powerPlan);
    EXPECT_FIELD(sleepAfter);
    EXPECT_FIELD(displayOffAfter);
    EXPECT_FIELD(osName);
    EXPECT_FIELD(kernelVersion);
    EXPECT_FIELD(osLanguage);
    EXPECT_FIELD(networkRead);
    EXPECT_FIELD(networkNames);
    EXPECT_FIELD(networkAddresses);
    EXPECT_FIELD(resolution);
    EXPECT_FIELD(virtualMemory);
    EXPECT_FIELD(visualEffects);
    EXPECT_FIELD(desktopComposition);
    EXPECT_FIELD(bios);
    EXPECT_FIELD(boardMaker);
    EXPECT_FIELD(boardModel);
    EXPECT_FIELD(displaySize);
    EXPECT_FIELD(brightness);
    EXPECT_FIELD(monitorModel);
    EXPECT_FIELD(onBatteryPercentA);
    EXPECT_FIELD(onBatteryPercentB);
    EXPECT_FIELD(onBatteryTimeout);
    EXPECT_FIELD(hasVolumeLevel);
    EXPECT_FIELD(volumeLevel);
    EXPECT_FIELD(batteries);
    EXPECT_FIELD(designedCapacity);
    EXPECT_FIELD(fullChargedCapacity);
}

// A fixture file name paired with the summary that reading it must give.
struct LayoutCase {
    const char* fixture;
    Summary expected;
};

// The visual effects text shared by several layouts, kept in one place so every case compares
// against the same bytes.
const std::string kDefaultEffects = "Let Windows choose what's best for my computer";

// The designated initializers must follow the declaration order of Summary's fields. Any field
// left out keeps its default of zero, false or empty. Across layouts, a missing integer item is
// expected as -1 and a missing text item as "Unknown" or "", depending on the getter and the
// layout. For example, the newest fixture gives physicalMemory 15872 while installedMemory is
// 16384, so the two getters read different items.
const LayoutCase kLayouts[] = {
    {"report-2009.xml",
     {.cpuName = "Example Duo E8400 @ 3.00GHz", .cpuClock = "3000 MHz", .cores = 2, .logicalProcessors = 2,
      .physicalProcessors = 1, .installedMemory = 4096, .physicalMemory = 4096, .disks = {"250 GB EXAMPLE HD250"},
      .writeCache0 = "Enabled", .powerProtected0 = "Disabled", .writeCache1 = "Unknown",
      .adapters = {"Example Graphics 950"}, .driverVersions = {}, .hasGraphics = true, .hasDiscreteGraphics = true,
      .hasOtherGraphics = true, .maxDedicatedVideoMemory = 256, .hasHdVideoCapture = false, .powerPlan = "Balanced",
      .sleepAfter = 1800, .displayOffAfter = 600, .osName = "Example OS 6.0", .kernelVersion = "6.0.6002",
      .osLanguage = "English (United States)", .networkRead = false, .networkNames = {}, .networkAddresses = {},
      .resolution = "1280 x 1024 @ 60 Hz", .virtualMemory = "8190 MB Total, 6020 MB Free",
      .visualEffects = "Adjust for best performance", .desktopComposition = "Disabled",
      .bios = " Example BIOS Co. 1.07 03/15/2009", .boardMaker = "Example Boards", .boardModel = "EB-945",
      .displaySize = "Unknown", .brightness = "Unknown", .monitorModel = "Unknown", .onBatteryPercentA = "Unknown",
      .onBatteryPercentB = "Unknown", .onBatteryTimeout = "Unknown", .hasVolumeLevel = false, .volumeLevel = -1,
      // The power management item of the battery page counts as a battery
      // without manufacturer, name or id.
      .batteries = {" ACME AC-1 42", ""}, .designedCapacity = 48000, .fullChargedCapacity = 45000}},
    {"report-2011_02_03.xml",
     {.cpuName = "Example Quad Q9000; Example Quad Q9000", .cpuClock = "2600 MHz; 2666 MHz", .cores = 4,
      .logicalProcessors = 8, .physicalProcessors = 2, .installedMemory = 8192, .physicalMemory = 8192,
      .disks = {"120 GB EXAMPLE SSD120", "1000 GB EXAMPLE HD1000"}, .writeCache0 = "Enabled",
      .powerProtected0 = "Default", .writeCache1 = "Disabled",
      .adapters = {"Example Radeon 5450", "Example Onboard 4500"}, .driverVersions = {"8.790.0.0", "Unknown"},
      .hasGraphics = false, .hasDiscreteGraphics = false, .hasOtherGraphics = false,
      .maxDedicatedVideoMemory = -1, .hasHdVideoCapture = true, .powerPlan = "High performance", .sleepAfter = 0,
      .displayOffAfter = 900, .osName = "Example OS 6.1", .kernelVersion = "6.1.7601",
      .osLanguage = "Deutsch (Deutschland)", .networkRead = true,
      .networkNames = {"Example Gigabit", "Example Wireless"}, .networkAddresses = {"10.0.0.5", "Disabled"},
      .resolution = "1920 x 1080 @ 60 Hz", .virtualMemory = "16382 MB Total, 12000 MB Free",
      .visualEffects = "Custom", .desktopComposition = "Enabled", .bios = " Example BIOS Co. 2.10 01/10/2011",
      .boardMaker = "Example Boards", .boardModel = "EB-P45", .displaySize = "Unknown", .brightness = "Unknown",
      .monitorModel = "Unknown", .onBatteryPercentA = "Unknown", .onBatteryPercentB = "Unknown",
      .onBatteryTimeout = "Unknown", .hasVolumeLevel = false, .volumeLevel = -1, .batteries = {},
      .designedCapacity = 0, .fullChargedCapacity = 0}},
    {"report-2011_07_21.xml",
     {.cpuName = "Example Core X4", .cpuClock = "3300 MHz", .cores = 4, .logicalProcessors = 4,
      .physicalProcessors = 1, .installedMemory = 6144, .physicalMemory = 6144, .disks = {"500 GB EXAMPLE HD500"},
      .writeCache0 = "Default", .powerProtected0 = "Default", .writeCache1 = "Unknown",
      .adapters = {"Example GeForce 550"}, .driverVersions = {"8.17.12.8562"}, .hasGraphics = true,
      .hasDiscreteGraphics = false, .hasOtherGraphics = false, .maxDedicatedVideoMemory = -1,
      .hasHdVideoCapture = false, .powerPlan = "Balanced", .sleepAfter = -1, .displayOffAfter = -1,
      .osName = "Example OS 6.1 SP1", .kernelVersion = "6.1.7601.17514", .osLanguage = "English (United Kingdom)",
      .networkRead = true, .networkNames = {"Local Area Connection", "Wireless Network Connection"},
      .networkAddresses = {"192.168.0.7", "Disabled"}, .resolution = "1680 x 1050 @ 60 Hz",
      .virtualMemory = "12286 MB Total, 9000 MB Free", .visualEffects = kDefaultEffects,
      .desktopComposition = "Enabled", .bios = "", .boardMaker = "Example Boards", .boardModel = "EB-Z68",
      .displaySize = "Unknown", .brightness = "Unknown", .monitorModel = "Unknown", .onBatteryPercentA = "Unknown",
      .onBatteryPercentB = "Unknown", .onBatteryTimeout = "Unknown", .hasVolumeLevel = false, .volumeLevel = -1,
      .batteries = {}, .designedCapacity = 0, .fullChargedCapacity = 0}},
    {"report-2012_01_25.xml",
     {.cpuName = "Example Mobile M2", .cpuClock = "2500 MHz", .cores = 2, .logicalProcessors = 4,
      .physicalProcessors = 1, .installedMemory = 4096, .physicalMemory = 4096, .disks = {"256 GB EXAMPLE SSD256"},
      .writeCache0 = "Enabled", .powerProtected0 = "Enabled", .writeCache1 = "Unknown",
      .adapters = {"Example HD 3000"}, .driverVersions = {"8.15.10.2559"}, .hasGraphics = true,
      .hasDiscreteGraphics = false, .hasOtherGraphics = true, .maxDedicatedVideoMemory = 64,
      .hasHdVideoCapture = false, .powerPlan = "Example Plan", .sleepAfter = 3600, .displayOffAfter = 600,
      .osName = "Example OS 6.1 Home", .kernelVersion = "6.1.7601", .osLanguage = "Chinese (Simplified)",
      .networkRead = true, .networkNames = {"Wireless"}, .networkAddresses = {"172.16.0.9"},
      .resolution = "1366 x 768 @ 60 Hz", .virtualMemory = "8190 MB Total, 5000 MB Free",
      .visualEffects = "Adjust for best appearance", .desktopComposition = "Enabled",
      // The version item has no value: its blank stays.
      .bios = " Example BIOS Co.  11/02/2011", .boardMaker = "Example Notebooks", .boardModel = "EN-14",
      .displaySize = "14.0 inch", .brightness = "Unknown", .monitorModel = "EXL 140", .onBatteryPercentA = "40",
      .onBatteryPercentB = "25", .onBatteryTimeout = " 300", .hasVolumeLevel = true, .volumeLevel = 75,
      .batteries = {" ACME 7"}, .designedCapacity = 56000, .fullChargedCapacity = 0}},
    {"report-2013_05_14.xml",
     {.cpuName = "Example Core X8", .cpuClock = "3500 MHz", .cores = 4, .logicalProcessors = 8,
      .physicalProcessors = 1, .installedMemory = 16384, .physicalMemory = 16384, .disks = {},
      .writeCache0 = "Unknown", .powerProtected0 = "Unknown", .writeCache1 = "Unknown",
      .adapters = {"Example GeForce 660"}, .driverVersions = {"Unknown"}, .hasGraphics = true,
      .hasDiscreteGraphics = false, .hasOtherGraphics = false, .maxDedicatedVideoMemory = -1,
      .hasHdVideoCapture = false, .powerPlan = "Balanced", .sleepAfter = -1, .displayOffAfter = 1200,
      .osName = "Example OS 6.2 Pro", .kernelVersion = "6.2.9200", .osLanguage = "English (United States)",
      .networkRead = true, .networkNames = {"Ethernet"}, .networkAddresses = {"192.168.2.33"},
      .resolution = "2560 x 1440 @ 60 Hz", .virtualMemory = "32766 MB Total, 30000 MB Free",
      .visualEffects = kDefaultEffects, .desktopComposition = "Enabled", .bios = "", .boardMaker = "",
      .boardModel = "", .displaySize = "Unknown", .brightness = "80", .monitorModel = "Unknown",
      // Read through the group before "Presence Aware Power Behavior"; the
      // dimmed brightness item has no value.
      .onBatteryPercentA = "70", .onBatteryPercentB = "", .onBatteryTimeout = " 180", .hasVolumeLevel = false,
      .volumeLevel = -1, .batteries = {}, .designedCapacity = 0, .fullChargedCapacity = 0}},
    {"report-2014_04_27.xml",
     // The processor counts are read from the summary of a "CPU Info" page,
     // which this report does not have.
     {.cpuName = "Example Core X4 4770", .cpuClock = "3400 MHz", .cores = -1, .logicalProcessors = -1,
      .physicalProcessors = -1, .installedMemory = 8192, .physicalMemory = 8192, .disks = {"512 GB EXAMPLE SSD512"},
      .writeCache0 = "Unknown", .powerProtected0 = "Unknown", .writeCache1 = "Unknown",
      .adapters = {"Example HD 4600"}, .driverVersions = {"10.18.10.3345"}, .hasGraphics = false,
      .hasDiscreteGraphics = false, .hasOtherGraphics = false, .maxDedicatedVideoMemory = -1,
      .hasHdVideoCapture = false, .powerPlan = "", .sleepAfter = -1, .displayOffAfter = -1,
      .osName = "Example OS 6.3 Pro x64", .kernelVersion = "6.3.9600.16408",
      .osLanguage = "English (United States)", .networkRead = true, .networkNames = {"Ethernet"},
      .networkAddresses = {"192.168.3.4"}, .resolution = "1920 x 1080 @ 60 Hz",
      .virtualMemory = "9600 MB Total, 4200 MB Free", .visualEffects = kDefaultEffects,
      .desktopComposition = "Enabled", .bios = "", .boardMaker = "", .boardModel = "", .displaySize = "Unknown",
      .brightness = "Unknown", .monitorModel = "Unknown", .onBatteryPercentA = "Unknown",
      .onBatteryPercentB = "Unknown", .onBatteryTimeout = "Unknown", .hasVolumeLevel = true, .volumeLevel = 100,
      .batteries = {}, .designedCapacity = 0, .fullChargedCapacity = 0}},
    {"report-newest.xml",
     {.cpuName = "Example Ryzen 7 5800U with Radeon Graphics", .cpuClock = "1900 MHz", .cores = 8,
      .logicalProcessors = 16, .physicalProcessors = 1, .installedMemory = 16384, .physicalMemory = 15872,
      .disks = {"512 GB EXAMPLE NVME 512"}, .writeCache0 = "Enabled", .powerProtected0 = "Default",
      .writeCache1 = "Unknown", .adapters = {"Example Renoir Graphics"}, .driverVersions = {"6.1.0"},
      .hasGraphics = true, .hasDiscreteGraphics = false, .hasOtherGraphics = true, .maxDedicatedVideoMemory = 512,
      .hasHdVideoCapture = false, .powerPlan = "balanced", .sleepAfter = 1800, .displayOffAfter = 600,
      .osName = "Debian GNU/Linux 12 (bookworm) x86_64", .kernelVersion = "6.1.0-18-amd64",
      .osLanguage = "English (United States)", .networkRead = true, .networkNames = {"enp1s0", "wlp2s0"},
      .networkAddresses = {"192.168.1.23", "Disabled"}, .resolution = "1920 x 1080 @ 60 Hz",
      .virtualMemory = "17920 MB Total, 9000 MB Free", .visualEffects = kDefaultEffects,
      .desktopComposition = "Unknown", .bios = " Example BIOS Co. E1.20 1.20 01/05/2023",
      .boardMaker = "Example Notebooks", .boardModel = "EN-15", .displaySize = "15.6 inch", .brightness = "80",
      .monitorModel = "Built-in Display", .onBatteryPercentA = "80", .onBatteryPercentB = "30",
      .onBatteryTimeout = " 300", .hasVolumeLevel = true, .volumeLevel = 45, .batteries = {" ACME BAT0 1"},
      .designedCapacity = 56000, .fullChargedCapacity = 51000}},
};

// gtest finds this overload by argument-dependent lookup, because it shares the unnamed namespace
// with LayoutCase. It prints a failing parameter as its fixture name instead of a byte dump.
void PrintTo(const LayoutCase& layout, std::ostream* os)
{
    *os << layout.fixture;
}

// Runs one test per entry of kLayouts.
class ReportLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(ReportLayoutTest, ReadsTheSummaryItemsOfItsLayout)
{
    Xml2Document document;
    // ASSERT stops the test on a missing or unreadable fixture, before Create and the getters run
    // on an empty document.
    ASSERT_TRUE(LoadFixture(document, GetParam().fixture));
    // The factory picks the parser from the document itself. The result is dereferenced without a
    // null check, so Create is expected to return a parser for every fixture.
    const std::unique_ptr<SysDesParse> parser = SysDesParseFactory::Create(document);
    ExpectSummary(GetParam().expected, ReadSummary(*parser));
}

// The name generator turns a fixture name into a test name gtest accepts, which allows only
// letters, digits and underscores. For example, "report-newest.xml" becomes "report_newest_xml".
INSTANTIATE_TEST_SUITE_P(Layouts, ReportLayoutTest, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                             std::string name = info.param.fixture;
                             for (char& c : name) {
                                 // Casting to unsigned char keeps std::isalnum defined for bytes
                                 // above 127, since passing a negative char to it is undefined.
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

// ---- choosing the parser -----------------------------------------------------

// A small description: the report with the given title and sections, and the
// additional section.
std::string Description(const std::string& reportAttributes, const std::string& hardware,
                        const std::string& software = "", const std::string& network = "",
                        const std::string& additional = "")
{
    // Empty sections are still written as empty elements, so every description has the same
    // skeleton. reportAttributes is pasted directly after "<report", so it must begin with a
    // blank, as Titled's output does.
    return "<sysinfo><report" + reportAttributes + "><hardware>" + hardware + "</hardware><software>" + software +
           "</software><network>" + network + "</network></report><additional>" + additional +
           "</additional></sysinfo>";
}

std::string Titled(const std::string& title)
{
    // Gives, for a title X, the text ` Title="X"` with its leading blank. The title is not
    // escaped, so it must not contain quotes, ampersands or angle brackets.
    return " Title=\"" + title + "\"";
}

bool Parse(Xml2Document& document, const std::string& text)
{
    // Widens the narrow test text before parsing; the false argument is passed the same way as in
    // LoadFixture.
    return document.ParseText(WidenAnsi(text), false);
}

// A report title and the layout index the factory must map it to.
struct TitleCase {
    const char* title;
    int index;
};

class ParserChoiceTest : public testing::TestWithParam<TitleCase> {};

TEST_P(ParserChoiceTest, TitleNamesTheRelease)
{
    // Checks the title-to-index lookup directly, without building a parser.
    EXPECT_EQ(GetParam().index, SysDesParseFactory::GetVersionIndex(GetParam().title));
}

// Each known title maps to its own index, from 0 up to 17 in the order listed. The empty title
// shares index 0 with the first release.
INSTANTIATE_TEST_SUITE_P(
    Titles, ParserChoiceTest,
    testing::Values(TitleCase{"", 0}, TitleCase{"SIW 1.0.20091002", 0}, TitleCase{"SIW 1.1.20110203", 1},
                    TitleCase{"SIW 1.1.20110203a", 2}, TitleCase{"SIW 1.1.20110721", 3},
                    TitleCase{"SIW 1.1.20110921", 4}, TitleCase{"SIW 1.1.20111029a", 5},
                    TitleCase{"SIW 1.1.20111029b", 6}, TitleCase{"SIW 1.1.20120125", 7},
                    TitleCase{"SIW 1.1.20120323", 8}, TitleCase{"SIW 2013 v4.1.0103", 9},
                    TitleCase{"SIW 2013 v4.4.0514", 10}, TitleCase{"SIW 2013 v4.6.1024", 11},
                    TitleCase{"SIW 2014 v4.7.0130", 12}, TitleCase{"SIW 2014 v4.8.0427", 13},
                    TitleCase{"SIW 2014 v4.10.1016", 14}, TitleCase{"SIW 2015 v5.2.0707", 15},
                    TitleCase{"SIW 2015 v5.4.1026", 16}, TitleCase{"SIW SDK 2015 v5.5.1208", 17},
                    // Compared exactly: a later release, or another spelling, reads as the oldest layout.
                    TitleCase{"SIW 2016 v6.0.0101", 0}, TitleCase{"siw 1.1.20110203", 0},
                    TitleCase{"SIW 1.1.20110203 ", 0}));

// A title outside the list is read with the oldest layout's rules, so the processor counts are
// still taken from the "CPU Info" words.
TEST(ParserChoice, UnknownTitleIsReadAsTheOldestLayout)
{
    Xml2Document document;
    ASSERT_TRUE(Parse(document, Description(Titled("SIW 2099 v9.9"),
                                            R"x(<page Title="CPU Info"><item Property="Number of CPU(s)" )x"
                                            R"(Value="Two Physical Processors / Eight Cores / Sixteen Logical Processors"/></page>)")));
    const auto parser = SysDesParseFactory::Create(document);
    // "Eight Cores" reads as 8 and "Two Physical Processors" as 2 under the oldest layout's word
    // list.
    EXPECT_EQ(8, parser->GetCoreCount());
    EXPECT_EQ(2, parser->GetPhysicalProcessorCount());
    EXPECT_EQ(-1, parser->GetLogicalProcessorCount()); // "Sixteen" is not one of the report's words
}

// With no Title attribute at all, the title reads as empty and the oldest layout still finds
// "Current Resolution" nested under the "Monitor" item.
TEST(ParserChoice, ReportWithoutTitleIsReadAsTheOldestLayout)
{
    Xml2Document document;
    ASSERT_TRUE(Parse(document, Description("", R"(<page Title="Video"><item Property="Monitor" Value="">)"
                                                R"(<item Property="Current Resolution" Value="800 x 600"/></item></page>)")));
    EXPECT_TRUE(SysDesParseFactory::GetReportTitle(document).empty());
    EXPECT_EQ("800 x 600", Bytes(SysDesParseFactory::Create(document)->GetScreenResolution()));
}

// A document holding only the root element has no report, so every getter gives its fallback.
// Counts and memory come back 0, text items "Unknown", volume and the reserved item -1, and the
// flag and list getters false.
TEST(ParserChoice, DescriptionWithoutReportAnswersNothing)
{
    Xml2Document document;
    ASSERT_TRUE(Parse(document, "<sysinfo/>"));
    // Captures log output for the rest of the test; no logged text is checked here.
    LogCapture log;
    const auto parser = SysDesParseFactory::Create(document);
    EXPECT_FALSE(SysDesParseFactory::HasReport(document));
    EXPECT_EQ(0, parser->GetCoreCount());
    EXPECT_EQ(0, parser->GetInstalledMemory());
    EXPECT_EQ("Unknown", Bytes(parser->GetScreenResolution()));
    EXPECT_EQ("Unknown", Bytes(parser->GetWriteCacheSetting(0)));
    EXPECT_EQ(-1, parser->GetVolumeLevel());
    EXPECT_EQ(-1, parser->GetReserved());
    EXPECT_FALSE(parser->HasMotherboard());
    EXPECT_FALSE(parser->HasGraphics());
    wxArrayString disks;
    EXPECT_FALSE(parser->GetDisks(disks));
    wxArrayString names, addresses;
    EXPECT_FALSE(parser->GetNetworkAdapters(names, addresses));
    // A query for a section of a missing report gives an empty result rather than failing.
    EXPECT_TRUE(parser->Query(SysDesParse::kHardwareSection).empty());
    // With no report there is nothing to build from, so no additional section or other child is
    // added under the root.
    parser->AddGraphicsFromReport();
    EXPECT_EQ(0, document.GetRoot().ChildCount());
}

// ---- the oldest layout's text rules -------------------------------------------

struct CpuCountCase {
    const char* text;
    int physical;
    int cores;
    int logical;
};

class CpuCountWordsTest : public testing::TestWithParam<CpuCountCase> {};

// Puts the text into the Value attribute of a one-item "CPU Info" page of an oldest-layout report,
// then reads the three counts.
TEST_P(CpuCountWordsTest, CountsAreReadFromWordsOrDigits)
{
    Xml2Document document;
    ASSERT_TRUE(Parse(document, Description(Titled("SIW 1.0.20091002"),
                                            std::string(R"x(<page Title="CPU Info"><item Property="Number of CPU(s)" Value=")x") +
                                                GetParam().text + R"("/></page>)")));
    const auto parser = SysDesParseFactory::Create(document);
    EXPECT_EQ(GetParam().physical, parser->GetPhysicalProcessorCount());
    EXPECT_EQ(GetParam().cores, parser->GetCoreCount());
    EXPECT_EQ(GetParam().logical, parser->GetLogicalProcessorCount());
}

// The cases show that the words are matched without regard to case and that digits work too. An
// unreadable or missing part gives -1 for that count alone, while "Unknown" gives -1 for all
// three.
INSTANTIATE_TEST_SUITE_P(
    Words, CpuCountWordsTest,
    testing::Values(CpuCountCase{"One Physical Processor / Four Cores / Eight Logical Processors", 1, 4, 8},
                    CpuCountCase{"one Physical Processor / four Cores / eight Logical Processors", 1, 4, 8},
                    CpuCountCase{"2 Physical Processors / 12 Cores / 24 Logical Processors", 2, 12, 24},
                    // Only the report's own spelling of twelve is known.
                    CpuCountCase{"One Physical Processor / Tweleve Cores / Twelve Logical Processors", 1, 12, -1},
                    CpuCountCase{"One Physical Processor / Six Cores", 1, 6, -1},
                    CpuCountCase{"Unknown", -1, -1, -1}));

// Two batteries, B0 and B1, each carry nested capacity items. Only milliwatt-hour values are read,
// and "MWH" is accepted as well as "mWh". Other units give 0 and log a message, so B0's "44 Wh"
// full charge and B1's "50 Wh" design capacity both read as 0.
TEST(BatteryCapacity, MilliwattHoursAreReadAndOtherUnitsReported)
{
    Xml2Document document;
    ASSERT_TRUE(Parse(document, Description(Titled("SIW 1.0.20091002"),
                                            R"(<page Title="Battery"><item Property="B0" Value="">)"
                                            R"(<item Property="Designed Capacity" Value="48000 mWh"/>)"
                                            R"(<item Property="Fully Charged Capacity" Value="44 Wh"/></item>)"
                                            R"(<item Property="B1" Value=""><item Property="Designed Capacity" Value="50 Wh"/>)"
                                            R"(<item Property="Fully Charged Capacity" Value="41000 MWH"/></item></page>)")));
    const auto parser = SysDesParseFactory::Create(document);
    // Created after the parser, so only messages logged by the capacity getters are captured.
    LogCapture log;
    EXPECT_EQ(48000, parser->GetDesignedCapacity(0));
    EXPECT_EQ(0, parser->GetFullChargedCapacity(0));
    // The logged text has two blanks after the colon before the value.
    EXPECT_TRUE(log.Has(wxLOG_Message, "Fully Charged Battery Capacity not in mWh:  44 Wh"));
    EXPECT_EQ(0, parser->GetDesignedCapacity(1));
    EXPECT_TRUE(log.Has(wxLOG_Message, "Battery Capacity not in mWh:  50 Wh"));
    EXPECT_EQ(41000, parser->GetFullChargedCapacity(1));
    // An index past the batteries reads nothing.
    EXPECT_EQ(0, parser->GetDesignedCapacity(2));
    // A negative index reads nothing as well.
    EXPECT_EQ(0, parser->GetDesignedCapacity(-1));
}

// A capacity item on a page not titled "Battery" is ignored.
TEST(BatteryCapacity, NoBatteryPageGivesZero)
{
    Xml2Document document;
    ASSERT_TRUE(Parse(document, Description(Titled("SIW 1.0.20091002"),
                                            R"(<page Title="Other"><item Property="Designed Capacity" Value="48000 mWh"/></page>)")));
    EXPECT_EQ(0, SysDesParseFactory::Create(document)->GetDesignedCapacity(0));
}

// Only items named "Disk" followed by a plain non-negative number, and marked "Removable" "No",
// are listed. Disk 2 is removable, "Disk -3" and "Disk 4a" fail the number, Disk 5 has no flag,
// and "Floppy 0" has the wrong name. Each entry is Size, a blank, then Model. Disk 6 has neither
// item, so it lists as a lone blank.
TEST(Disks, OnlyNumberedFixedDisksAreListed)
{
    Xml2Document document;
    ASSERT_TRUE(Parse(document,
                      Description(Titled("SIW 1.1.20110203"),
                                  R"(<page Title="Storage Devices">)"
                                  R"(<item Property="Disk 1" Value=""><item Property="Size" Value="1 TB"/><item Property="Model" Value="HD1"/><item Property="Removable" Value="No"/></item>)"
                                  R"(<item Property="Disk 2" Value=""><item Property="Size" Value="8 GB"/><item Property="Model" Value="STICK"/><item Property="Removable" Value="Yes"/></item>)"
                                  R"(<item Property="Disk -3" Value=""><item Property="Removable" Value="No"/></item>)"
                                  R"(<item Property="Disk 4a" Value=""><item Property="Removable" Value="No"/></item>)"
                                  R"(<item Property="Disk 5" Value=""><item Property="Model" Value="NO FLAG"/></item>)"
                                  R"(<item Property="Disk 6" Value=""><item Property="Removable" Value="No"/></item>)"
                                  R"(<item Property="Floppy 0" Value=""><item Property="Removable" Value="No"/></item></page>)")));
    const auto parser = SysDesParseFactory::Create(document);
    wxArrayString disks;
    EXPECT_TRUE(parser->GetDisks(disks));
    EXPECT_EQ((Texts{"1 TB HD1", " "}), Bytes(disks));
    // The count matches the two listed disks, not the nine items on the page.
    EXPECT_EQ(2, parser->GetDiskCount());
}

// ---- graphics built from the report -------------------------------------------

std::string GraphicsText(Xml2Document& document)
{
    // Serializes the graphics node, then strips the leading whitespace of every line and joins the
    // lines. Comparisons therefore ignore the indentation the serializer writes, though trailing
    // whitespace is kept.
    const wxString text = document.NodeToText(document.FindNode("/sysinfo/additional/graphics"));
    wxString compact;
    for (const wxString& line : wxSplit(text, '\n'))
        compact += wxString(line).Trim(false);
    return Bytes(compact);
}

// The oldest layout names the adapter from the "Display Adapter" item and writes "Unknown" for
// every memory item and for Discrete. The name is escaped again when the graphics are written, and
// read back as "Card & Co".
TEST(GraphicsFromReport, OldestLayoutNamesAdaptersWithoutMemory)
{
    Xml2Document document;
    ASSERT_TRUE(Parse(document, Description(Titled("SIW 1.0.20091002"),
                                            R"(<page Title="Video"><item Property="Display Adapter" Value="Card &amp; Co"/>)"
                                            R"(<item Property="Monitor" Value="M"/></page>)")));
    const auto parser = SysDesParseFactory::Create(document);
    parser->AddGraphicsFromReport();
    EXPECT_EQ("<graphics><item><Description>Card &amp; Co</Description><Discrete>Unknown</Discrete>"
              "<DedicatedVideoMemory>Unknown</DedicatedVideoMemory><DedicatedSystemMemory>Unknown</DedicatedSystemMemory>"
              "<SharedSystemMemory>Unknown</SharedSystemMemory></item></graphics>",
              GraphicsText(document));
    EXPECT_TRUE(parser->HasGraphics());
    EXPECT_FALSE(parser->HasDiscreteGraphics());
    // With the memory unknown, the largest dedicated video memory reads as -1.
    EXPECT_EQ(-1, parser->GetMaxDedicatedVideoMemory());
    wxArrayString adapters;
    EXPECT_TRUE(parser->GetDisplayAdapters(adapters));
    EXPECT_EQ((Texts{"Card & Co"}), Bytes(adapters));
}

// An oldest-layout report without a "Video" page adds no graphics.
TEST(GraphicsFromReport, OldestLayoutWithoutVideoPageAddsNothing)
{
    Xml2Document document;
    ASSERT_TRUE(Parse(document, Description(Titled("SIW 1.0.20091002"), "")));
    const auto parser = SysDesParseFactory::Create(document);
    parser->AddGraphicsFromReport();
    EXPECT_FALSE(parser->HasGraphics());
}

TEST(GraphicsFromReport, AdaptersWithTheirMemorySizes)
{
    Xml2Document document;
    ASSERT_TRUE(LoadFixture(document, "report-2011_02_03.xml"));
    const auto parser = SysDesParseFactory::Create(document);
    parser->AddGraphicsFromReport();
    // The named adapter without memory items and the repeated one are left out.
    EXPECT_EQ("<graphics><item><Description>Example Radeon 5450</Description><Discrete>true</Discrete>"
              "<DedicatedVideoMemory>512</DedicatedVideoMemory><DedicatedSystemMemory>0</DedicatedSystemMemory>"
              "<SharedSystemMemory>1791</SharedSystemMemory></item></graphics>",
              GraphicsText(document));
    // The single adapter left is discrete, so no other graphics are found and its 512 is the
    // maximum.
    EXPECT_TRUE(parser->HasDiscreteGraphics());
    EXPECT_FALSE(parser->HasOtherGraphics());
    EXPECT_EQ(512, parser->GetMaxDedicatedVideoMemory());
}

// The newest fixture already carries a graphics section. One copy keeps it as the expected text,
// and the other has it unlinked and rebuilt from the report; both must serialize alike. Two
// documents are loaded because unlinking changes the one it is done on.
TEST(GraphicsFromReport, NewestLayoutGivesTheCollectedForm)
{
    Xml2Document expected;
    ASSERT_TRUE(LoadFixture(expected, "report-newest.xml"));
    Xml2Document document;
    ASSERT_TRUE(LoadFixture(document, "report-newest.xml"));
    Xml2Node graphics = document.FindNode("/sysinfo/additional/graphics");
    graphics.Unlink();
    const auto parser = SysDesParseFactory::Create(document);
    parser->AddGraphicsFromReport();
    EXPECT_EQ(GraphicsText(expected), GraphicsText(document));
}

// The graphics are given directly in the additional section. A says Discrete false, B says
// nothing, and C says true. The discrete walk stops at B, so C's true is never seen. A alone makes
// HasOtherGraphics true, and the maximum reads -1 even though A lists 1 and C lists 2. The adapter
// list still names all three.
TEST(GraphicsFromReport, DiscreteWalkStopsAtAnAdapterThatDoesNotSay)
{
    Xml2Document document;
    ASSERT_TRUE(Parse(document, Description(Titled("SIW 1.0.20091002"), "", "", "",
                                            "<graphics><item><Description>A</Description><Discrete>false</Discrete>"
                                            "<DedicatedVideoMemory>1</DedicatedVideoMemory></item>"
                                            "<item><Description>B</Description></item>"
                                            "<item><Description>C</Description><Discrete>true</Discrete>"
                                            "<DedicatedVideoMemory>2</DedicatedVideoMemory></item></graphics>")));
    const auto parser = SysDesParseFactory::Create(document);
    EXPECT_FALSE(parser->HasDiscreteGraphics());
    EXPECT_TRUE(parser->HasOtherGraphics());
    EXPECT_EQ(-1, parser->GetMaxDedicatedVideoMemory());
    wxArrayString adapters;
    EXPECT_TRUE(parser->GetDisplayAdapters(adapters));
    EXPECT_EQ((Texts{"A", "B", "C"}), Bytes(adapters));
}

// ---- network adapters of the 2011 layout -------------------------------------

TEST(NetworkAdapters, RunIntoMachineSettingsIsNotAnAdapter)
{
    Xml2Document document;
    ASSERT_TRUE(Parse(document, Description(Titled("SIW 1.1.20110203a"), "", "",
                                            R"(<page Title="Network Information">)"
                                            R"(<item Property="Description" Value="LAN"/><item Property="IP Address" Value="10.1.1.1"/>)"
                                            R"(<item Property="Description" Value="No address"/>)"
                                            R"(<item Property="Description" Value="Last"/><item Property="IP Address" Value="10.2.2.2"/>)"
                                            R"(<item Property="IP Routing Enabled" Value="No"/></page>)")));
    const auto parser = SysDesParseFactory::Create(document);
    wxArrayString names, addresses;
    EXPECT_TRUE(parser->GetNetworkAdapters(names, addresses));
    EXPECT_EQ((Texts{"LAN", "No address"}), Bytes(names));
    EXPECT_EQ((Texts{"10.1.1.1", ""}), Bytes(addresses));
}

// ---- descriptions stored in a results file -------------------------------------

TEST(StoredDescription, ItemsAreReadInTheMakerNamespace)
{
    // A description copied into a results file carries the file's namespace.
    Xml2Document plain;
    ASSERT_TRUE(LoadFixture(plain, "report-2012_01_25.xml"));
    // The description is serialized so its text can be edited and parsed again.
    std::string text = Bytes(plain.ToText(false));
    const std::string root = "<sysinfo>";
    // Replaces the first "<sysinfo>" with a root carrying the default namespace. If the serializer
    // writes the root tag any other way, find returns npos and replace throws std::out_of_range.
    text.replace(text.find(root), root.size(), std::string("<sysinfo xmlns=\"") + kMakerNamespaceUri + "\">");
    Xml2Document stored;
    ASSERT_TRUE(Parse(stored, text));
    // Confirms the namespace is really in place. Without it, the comparison below would read the
    // same plain description twice.
    ASSERT_TRUE(stored.GetRoot().HasDefaultNamespace());
    // The summary of the plain description is the expected value, so every item must read the same
    // with and without the namespace.
    const auto expected = ReadSummary(*SysDesParseFactory::Create(plain));
    LogCapture log;
    ExpectSummary(expected, ReadSummary(*SysDesParseFactory::Create(stored)));
    // No query may fail to evaluate under the namespace. A failed query would show up in this log
    // message even when the getter's fallback happened to match.
    EXPECT_FALSE(log.Contains("unable to evaluate"));
}

} // namespace
