// libsiw.so driven as the collector drives it: loaded with dlopen, options set,
// GetInfoA called, the text parsed and read with the queries of the newest
// report layout.

#include "AnsiCodePage.h"
#include "Xml2Document.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Uses the build directory from TARVIK_BUILD_DIR when it is set; otherwise it falls back to the
// current directory, so a run from the build tree finds outside/siw/libsiw.so directly.
std::string LibraryPath()
{
    const char* buildDir = std::getenv("TARVIK_BUILD_DIR");
    return std::string(buildDir != nullptr ? buildDir : ".") + "/outside/siw/libsiw.so";
}

// The library as a real shared object, with its four entry points.
class SiwLibrary {
public:
    // RTLD_NOW resolves every symbol at load time, so an unresolved dependency makes dlopen fail
    // here rather than at the first call. RTLD_LOCAL keeps the library's symbols out of the global
    // namespace, and a null handle is what IsLoaded reports.
    SiwLibrary() : m_handle(dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~SiwLibrary()
    {
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
    bool IsLoaded() const { return m_handle != nullptr; }
    template <typename Function>
    Function Symbol(const char* name) const
    {
        // dlsym returns null for an absent name. ExportsTheFourEntryPoints checks this through
        // void*, while Report calls the result without checking.
        return reinterpret_cast<Function>(dlsym(m_handle, name));
    }
    // The report text for the options the collector uses, or other ones.
    std::string Report(unsigned software = 0xFFF, unsigned hardware = 0x147FF, unsigned network = 7) const
    {
        // The options live inside the library and are read by GetInfoA, so all three setters must
        // run before it. Setting all three on every call keeps one test's options from carrying
        // over into the next report.
        Symbol<void (*)(unsigned)>("SetSoftwareOptions")(software);
        Symbol<void (*)(unsigned)>("SetHardwareOptions")(hardware);
        Symbol<void (*)(unsigned)>("SetNetworkOptions")(network);
        const char* text = Symbol<const char* (*)()>("GetInfoA")();
        // A null result becomes an empty string, which SysinfoDocument still wraps into an empty
        // "sysinfo" root.
        return text != nullptr ? text : "";
    }

private:
    void* m_handle;
};

// The report inside a "sysinfo" root, as the collector stores it.
class SysinfoDocument {
public:
    explicit SysinfoDocument(const std::string& report)
    {
        // The declaration is stripped before wrapping because it cannot follow the added
        // "<sysinfo>" tag. The wrapper is what makes every query start with /sysinfo, and
        // WidenAnsi turns the report bytes into the wide text the parser takes.
        m_parsed = m_document.ParseText("<sysinfo>" + WidenAnsi(StripDeclaration(report)) + "</sysinfo>", true);
    }
    bool Parsed() const { return m_parsed; }
    wxString Value(const wxString& query) const { return m_document.FindNode(query).GetAttribute("Value"); }
    bool Exists(const wxString& query) const { return m_document.FindNode(query).IsOk(); }
    size_t Count(const wxString& query) const { return m_document.SelectNodes(query).size(); }
    // Collects the Value attribute of every match in document order, so tests can check repeated
    // items such as one entry per package.
    std::vector<wxString> Values(const wxString& query) const
    {
        std::vector<wxString> values;
        for (const Xml2Node& node : m_document.SelectNodes(query))
            values.push_back(node.GetAttribute("Value"));
        return values;
    }

private:
    static std::string StripDeclaration(const std::string& text)
    {
        // rfind at position 0 tests whether the text starts with "<?xml"; only then is everything
        // up to and including the first "?>" dropped.
        return text.rfind("<?xml", 0) == 0 ? text.substr(text.find("?>") + 2) : text;
    }
    Xml2Document m_document;
    bool m_parsed = false;
};

// Every query starts at the added sysinfo root and then report, followed by the section (hardware,
// software or network) and a page selected by its Title.
const wxString kHardware = "/sysinfo/report/hardware";
const wxString kCpuPage = kHardware + "/page[@Title=\"CPU\"]";
const wxString kCpuInfoPage = kHardware + "/page[@Title=\"CPU Info\"]";
const wxString kOsItem = "/sysinfo/report/software/page[@Title=\"Operating System\"]/item";
const wxString kVideo = kHardware + "/page[@Title=\"Video\"]";
const wxString kNetwork = "/sysinfo/report/network/page[@Title=\"Extended Network Information\"]/item";

// Missing parent directories are created first. Binary mode writes the EDID and SMBIOS bytes
// unchanged, and the trailing newlines copy how sysfs and procfs files end.
void Put(const std::filesystem::path& root, const std::string& relative, const std::string& content)
{
    const std::filesystem::path file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

std::string Edid()
{
    // Builds a 128-byte block that stays zero except for the bytes written below.
    std::string block(128, '\0');
    const unsigned char header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x10, 0xAC};
    std::copy(std::begin(header), std::end(header), block.begin());
    // The test expects "53 x 30 cm" for the display size, matching the values placed at offsets 21
    // and 22.
    block[21] = 53;
    block[22] = 30;
    const unsigned char timing[] = {0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40};
    std::copy(std::begin(timing), std::end(timing), block.begin() + 54);
    // A descriptor at offset 72 with tag 0xFC holds the monitor name. The test expects the name
    // with its newline and padding spaces removed.
    const std::string name = std::string("\0\0\0\xFC\0", 5) + "DELL U2415\n  ";
    std::copy(name.begin(), name.end(), block.begin() + 72);
    return block;
}

std::string MemoryDevice()
{
    // Builds a 0x28-byte formatted area whose first byte is 17 and second is its length, 0x28. The
    // path "17-0" in WriteMachine uses the same type number.
    std::string raw(0x28, '\0');
    raw[0] = 17;
    raw[1] = 0x28;
    // The two size bytes are little-endian: 0x00 then 0x20 give 0x2000 = 8192. The speed bytes
    // work the same way, with 0x80 then 0x0C giving 0x0C80 = 3200.
    raw[0x0C] = 0x00; // 8192 MB
    raw[0x0D] = 0x20;
    // These fields hold 1-based indexes into the strings that follow. String 1, "DIMM A1", is the
    // value the test expects for "Device Locator".
    raw[0x10] = 1;
    raw[0x11] = 2;
    raw[0x15] = static_cast<char>(0x80); // 3200 MHz
    raw[0x16] = 0x0C;
    raw[0x17] = 3;
    raw[0x1A] = 4;
    // The explicit length 38 keeps the embedded NULs. The four strings take 36 bytes, and the last
    // two NULs end the string set.
    return raw + std::string("DIMM A1\0BANK 0\0Samsung\0M471A1K43DB1\0\0", 38);
}

// A laptop-like machine: two packages of two cores with two threads each.
void WriteMachine(const std::filesystem::path& root)
{
    // For cpu 0..7, physical id = cpu/4 gives packages 0,0,0,0,1,1,1,1 and core id = cpu%2 gives
    // 0,1,0,1. Each package therefore has cores 0 and 1 twice each, which yields 8 logical
    // processors, 2 physical ones and "2" cores per package.
    std::string cpuinfo;
    for (int cpu = 0; cpu < 8; ++cpu) {
        cpuinfo += "processor\t: " + std::to_string(cpu) + "\nmodel name\t: Fixture CPU " + std::to_string(cpu / 4)
                   + "\nphysical id\t: " + std::to_string(cpu / 4) + "\ncore id\t\t: " + std::to_string(cpu % 2)
                   + "\ncpu cores\t: 2\ncpu MHz\t\t: 1199.998\n\n";
    }
    Put(root, "proc/cpuinfo", cpuinfo);
    // 3400000 kHz is the expected "CPU Clock" of 3400 MHz. The per-core "Speed" of 1200 MHz comes
    // from cpuinfo's 1199.998 rounded.
    Put(root, "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "3400000\n");
    Put(root, "sys/devices/system/cpu/cpu0/cpufreq/scaling_governor", "powersave\n");
    // 16384000 kB / 1024 = 16000 MB is the physical memory. Adding swap gives (16384000 + 2048000)
    // / 1024 = 18000 MB of virtual memory.
    Put(root, "proc/meminfo", "MemTotal:       16384000 kB\nMemFree:  1000 kB\nMemAvailable:   8192000 kB\nSwapTotal:       2048000 kB\n");
    Put(root, "proc/sys/kernel/osrelease", "6.1.0-fixture\n");
    // The gateway column is little-endian hex: 0102A8C0 read byte by byte from the end gives
    // 192.168.2.1. The second route has no gateway.
    Put(root, "proc/net/route", "Iface\tDestination\tGateway \tFlags\n"
                                "fx0\t00000000\t0102A8C0\t0003\n"
                                "fx0\t0002A8C0\t00000000\t0001\n");
    Put(root, "etc/os-release", "NAME=\"Fixture Linux\"\nPRETTY_NAME=\"Fixture Linux 1.0\"\nVERSION_ID=\"1.0\"\n");
    Put(root, "sys/class/dmi/id/bios_vendor", "Fixture BIOS Inc.\n");
    Put(root, "sys/class/dmi/id/bios_version", "1.2.3\n");
    Put(root, "sys/class/dmi/id/bios_date", "01/02/2014\n");
    Put(root, "sys/class/dmi/id/board_vendor", "Board Maker\n");
    Put(root, "sys/class/dmi/id/board_name", "B-100\n");
    Put(root, "sys/firmware/dmi/entries/17-0/raw", MemoryDevice());
    Put(root, "sys/block/sda/device/model", "Fixture SSD 500   \n");
    Put(root, "sys/block/sda/device/vendor", "ATA\n");
    // 976773168 sectors of 512 bytes is about 500.1e9 bytes, expected as "500 GB".
    Put(root, "sys/block/sda/size", "976773168\n");
    Put(root, "sys/block/sda/removable", "0\n");
    Put(root, "sys/block/sdb/device/model", "Stick\n");
    Put(root, "sys/block/sdb/device/vendor", "USBKEY\n");
    Put(root, "sys/block/sdb/size", "15633408\n");
    Put(root, "sys/block/sdb/removable", "1\n");
    // loop0 has a size but no device directory, and the test expects it not to appear among the
    // disks.
    Put(root, "sys/block/loop0/size", "100\n");
    Put(root, "sys/class/drm/card0/device/vendor", "0x1002\n");
    Put(root, "sys/class/drm/card0/device/device", "0x73bf\n");
    // 17163091968 bytes / 1048576 is exactly 16368, hence "16368 MB (17163091968 bytes)".
    Put(root, "sys/class/drm/card0/device/mem_info_vram_total", "17163091968\n");
    Put(root, "sys/class/drm/card0-DP-1/status", "connected\n");
    Put(root, "sys/class/drm/card0-DP-1/edid", Edid());
    Put(root, "sys/class/drm/card0-HDMI-A-1/status", "disconnected\n");
    Put(root, "sys/class/graphics/fb0/virtual_size", "1920,1080\n");
    Put(root, "sys/class/power_supply/AC/type", "Mains\n");
    Put(root, "sys/class/power_supply/AC/online", "1\n");
    Put(root, "sys/class/power_supply/BAT0/type", "Battery\n");
    Put(root, "sys/class/power_supply/BAT0/manufacturer", "Cells Ltd\n");
    Put(root, "sys/class/power_supply/BAT0/model_name", "PACK-1\n");
    Put(root, "sys/class/power_supply/BAT0/serial_number", "42\n");
    // Energy values are in µWh: 48000000 gives 48000 mWh, and energy_now / energy_full = 22500000
    // / 45000000 gives the expected "50%".
    Put(root, "sys/class/power_supply/BAT0/energy_full_design", "48000000\n");
    Put(root, "sys/class/power_supply/BAT0/energy_full", "45000000\n");
    Put(root, "sys/class/power_supply/BAT0/energy_now", "22500000\n");
    Put(root, "sys/class/power_supply/BAT1/type", "Battery\n");
    // BAT1 has only charge and voltage: 4000000 µAh × 11100000 µV is 4 Ah × 11.1 V = 44.4 Wh,
    // which matches the expected 44400 mWh.
    Put(root, "sys/class/power_supply/BAT1/charge_full_design", "4000000\n");
    Put(root, "sys/class/power_supply/BAT1/voltage_min_design", "11100000\n");
    Put(root, "sys/class/sound/card0/id", "PCH\n");
    // Type 772 is the Linux loopback hardware type and 1 is Ethernet; only fx0 is expected under
    // network.
    Put(root, "sys/class/net/lo/type", "772\n");
    Put(root, "sys/class/net/fx0/type", "1\n");
    Put(root, "sys/class/net/fx0/address", "00:11:22:33:44:55\n");
    Put(root, "sys/class/net/fx0/operstate", "up\n");
}

// Points the library at a fixture tree for the lifetime of the object.
class FixtureRoots {
public:
    // Three variables redirect the library's sysfs, procfs and /etc reads into the fixture tree.
    // LC_ALL supplies the expected "de_DE" language, with the codeset dropped.
    explicit FixtureRoots(const std::filesystem::path& root)
        : m_sys("BENCHMARK_SYSFS_ROOT", (root / "sys").string())
        , m_proc("BENCHMARK_PROCFS_ROOT", (root / "proc").string())
        , m_etc("BENCHMARK_ETC_ROOT", (root / "etc").string())
        , m_language("LC_ALL", "de_DE.UTF-8")
    {
    }

private:
    ScopedEnv m_sys;
    ScopedEnv m_proc;
    ScopedEnv m_etc;
    ScopedEnv m_language;
};

class SiwLibraryTest : public ::testing::Test {
protected:
    // An ASSERT in SetUp ends the test before any symbol is called on a null handle. dlerror and
    // the path show why loading failed.
    void SetUp() override { ASSERT_TRUE(m_library.IsLoaded()) << dlerror() << " (" << LibraryPath() << ")"; }
    SiwLibrary m_library;
};

} // namespace

TEST_F(SiwLibraryTest, ExportsTheFourEntryPoints)
{
    // Looks each name up as a plain pointer, so only presence is checked, not the signature.
    for (const char* name : {"SetSoftwareOptions", "SetHardwareOptions", "SetNetworkOptions", "GetInfoA"})
        EXPECT_NE(m_library.Symbol<void*>(name), nullptr) << name;
}

TEST_F(SiwLibraryTest, DescribesThisMachinesProcessorsMemoryAndKernel)
{
    // Runs with no fixture roots set, so the expected values are read from the live /proc of the
    // test machine.
    const SysinfoDocument report(m_library.Report());
    ASSERT_TRUE(report.Parsed());

    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    int logical = 0;
    std::set<std::string> packages;
    std::string name;
    while (std::getline(cpuinfo, line)) {
        // rfind at position 0 is a prefix test. Distinct "physical id" lines count packages, and
        // only the first model name is kept.
        if (line.rfind("processor", 0) == 0)
            ++logical;
        if (line.rfind("physical id", 0) == 0)
            packages.insert(line);
        if (line.rfind("model name", 0) == 0 && name.empty())
            name = line.substr(line.find(':') + 2);
    }
    EXPECT_EQ(report.Value(kCpuInfoPage + "/item[@Property=\"Summary\"]/item[@Property=\"Number of Logical Processors\"]"),
              wxString::Format("%d", logical));
    EXPECT_EQ(report.Value(kCpuPage + "/item[@Property=\"Summary\"]/item[@Property=\"Number of Physical Processors\"]"),
              wxString::Format("%zu", std::max<size_t>(packages.size(), 1)));
    if (!name.empty()) {
        EXPECT_EQ(report.Value(kCpuPage + "/item/item[@Property=\"CPU Name\"]"), wxString::FromUTF8(name.c_str()));
    }

    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    unsigned long long kilobytes = 0;
    // Only the first line is read, so the test requires MemTotal to come first. Integer division
    // by 1024 matches the report's whole megabytes.
    meminfo >> key >> kilobytes;
    ASSERT_EQ(key, "MemTotal:");
    EXPECT_EQ(report.Value(kHardware + "/page[@Title=\"System Summary\"]/item[@Property=\"Memory\"]/item[@Property=\"Physical Memory\"]"),
              wxString::Format("%llu MB", kilobytes / 1024));

    std::ifstream release("/proc/sys/kernel/osrelease");
    std::string kernel;
    std::getline(release, kernel);
    EXPECT_EQ(report.Value(kOsItem + "/item[@Property=\"Kernel Version\"]"), wxString(kernel));
}

TEST_F(SiwLibraryTest, FixtureMachineReadsThroughTheNewestLayoutsQueries)
{
    TempDir dir;
    WriteMachine(dir.Path());
    FixtureRoots roots(dir.Path());
    const std::string text = m_library.Report();
    const SysinfoDocument report(text);
    ASSERT_TRUE(report.Parsed()) << text;

    // The report title names the layout whose queries this test uses.
    EXPECT_EQ(SysinfoDocument(text).Exists("/sysinfo/report[@Title=\"SIW SDK 2015 v5.5.1208\"]"), true);
    const std::pair<wxString, wxString> expected[] = {
        {kCpuInfoPage + "/item[@Property=\"Summary\"]/item[@Property=\"Number of Logical Processors\"]", "8"},
        {kCpuInfoPage + "/item[@Property=\"Summary\"]/item[@Property=\"Number of Physical Processors\"]", "2"},
        {kCpuPage + "/item/item[@Property=\"CPU Name\"]", "Fixture CPU 0"},
        {kCpuPage + "/item/item[@Property=\"CPU Clock\"]", "3400 MHz"},
        {kCpuPage + "/item/item[@Property=\"Number of Cores\"]/item[@Property=\"Core #1\"]/item[@Property=\"Speed\"]", "1200 MHz"},
        {kHardware + "/page[@Title=\"System Summary\"]/item[@Property=\"Memory\"]/item[@Property=\"Physical Memory\"]", "16000 MB"},
        {kHardware + "/page[@Title=\"System Summary\"]/item[@Property=\"Memory\"]/item[@Property=\"Virtual Memory\"]", "18000 MB"},
        {kHardware + "/page[@Title=\"Memory\"]/item[@Property=\"Device Locator\"]/item[@Property=\"Capacity\"]", "8192 MBytes"},
        {kHardware + "/page[@Title=\"Memory\"]/item[@Property=\"Device Locator\"]", "DIMM A1"},
        {"//item[@Property=\"BIOS Vendor\"]", "Fixture BIOS Inc."},
        {"//item[@Property=\"BIOS Version\"]", "1.2.3"},
        {"//item[@Property=\"BIOS Date\"]", "01/02/2014"},
        {kHardware + "/page[@Title=\"Motherboard\"]/item[@Property=\"Summary\"]/item[@Property=\"Manufacturer\"]", "Board Maker"},
        {kHardware + "/page[@Title=\"Motherboard\"]/item[@Property=\"Summary\"]/item[@Property=\"Model\"]", "B-100"},
        {kHardware + "/page[@Title=\"Storage Devices\"]/item[@Property=\"Disk 0\"]/item[@Property=\"Model\"]", "Fixture SSD 500"},
        {kHardware + "/page[@Title=\"Storage Devices\"]/item[@Property=\"Disk 0\"]/item[@Property=\"Size\"]", "500 GB"},
        {kHardware + "/page[@Title=\"Storage Devices\"]/item[@Property=\"Disk 0\"]/item[@Property=\"Removable\"]", "No"},
        {kHardware + "/page[@Title=\"Storage Devices\"]/item[@Property=\"Disk 1\"]/item[@Property=\"Model\"]", "USBKEY Stick"},
        {kHardware + "/page[@Title=\"Storage Devices\"]/item[@Property=\"Disk 1\"]/item[@Property=\"Removable\"]", "Yes"},
        {kVideo + "/item[@Property=\"Video Adapter\"]", "(PCI 1002:73BF)"},
        {kVideo + "/item[@Property=\"Video Adapter\"]/item[@Property=\"Memory\"]/item[@Property=\"Dedicated Video Memory\"]",
         "16368 MB (17163091968 bytes)"},
        {kVideo + "/item[@Property=\"Monitor\"]/item[@Property=\"Current Resolution\"]", "1920 x 1080"},
        {kVideo + "/item[@Property=\"Monitor\"]/item[@Property=\"Model\"]", "DELL U2415"},
        {kVideo + "/item[@Property=\"Monitor\"]/item[@Property=\"Display Size\"]", "24.0 inches (53 x 30 cm)"},
        {kOsItem + "/item[@Property=\"Name\"]", "Fixture Linux 1.0"},
        {kOsItem + "/item[@Property=\"Kernel Version\"]", "6.1.0-fixture"},
        {kOsItem + "/item[@Property=\"Language\"]", "de_DE"},
        {kHardware + "/page[@Title=\"Battery\"]/item[1]/item[@Property=\"Designed Capacity\"]", "48000 mWh"},
        {kHardware + "/page[@Title=\"Battery\"]/item[1]/item[@Property=\"Fully Charged Capacity\"]", "45000 mWh"},
        {kHardware + "/page[@Title=\"Battery\"]/item[1]/item[@Property=\"Manufacturer\"]", "Cells Ltd"},
        {kHardware + "/page[@Title=\"Battery\"]/item[2]/item[@Property=\"Designed Capacity\"]", "44400 mWh"},
        {kHardware + "/page[@Title=\"Power Policy\"]/item[@Property=\"Power Management Properties\"]/item[@Property=\"Battery Life Percent\"]", "50%"},
        {kHardware + "/page[@Title=\"Power Policy\"]/item[@Property=\"Power Management Properties\"]/item[@Property=\"AC Line Status\"]", "Online"},
        {kHardware + "/page[@Title=\"Power Policy\"]/item[@Value=\"Active\"]", "Active"},
        {kHardware + "/page[@Title=\"Sound Devices\"]/item[@Property=\"Sound Device\"]", "PCH"},
        {kNetwork + "/item[@Property=\"Friendly name\"]", "fx0"},
        {kNetwork + "/item[@Property=\"Default Gateway\"]", "192.168.2.1"},
    };
    // The query is streamed on failure so a mismatch names the item that differed.
    for (const auto& [query, value] : expected)
        EXPECT_EQ(report.Value(query), value) << query;

    // Each package once, with its cores; the older page title holds the same.
    EXPECT_EQ(report.Values(kCpuInfoPage + "/item/item[@Property=\"Number of Cores\"]"), (std::vector<wxString> {"2", "2"}));
    EXPECT_EQ(report.Values(kCpuPage + "/item/item[@Property=\"CPU Name\"]"),
              (std::vector<wxString> {"Fixture CPU 0", "Fixture CPU 1"}));
    // The cpufreq governor appears as an item named after it.
    EXPECT_EQ(report.Exists(kHardware + "/page[@Title=\"Power Policy\"]/item[@Property=\"powersave\"]"), true);
    // No backing device, no disk: the loop device is not listed; the loopback
    // interface neither.
    EXPECT_EQ(report.Count(kHardware + "/page[@Title=\"Storage Devices\"]/item"), 2u);
    // Only fx0 is listed; lo is skipped.
    EXPECT_EQ(report.Count(kNetwork), 1u);
    // Addresses and the X display belong to the live machine, not the fixture.
    EXPECT_FALSE(report.Exists(kNetwork + "/item[@Property=\"IPv4 Address\"]"));
}

TEST_F(SiwLibraryTest, MissingFactsAreLeftOutNotInvented)
{
    TempDir dir;
    // Only an empty sys directory exists, with proc and etc absent and all three locale variables
    // unset, so no source supplies a fact.
    std::filesystem::create_directories(dir.Path() / "sys");
    FixtureRoots roots(dir.Path());
    ScopedEnv noLanguage("LC_ALL", std::nullopt);
    ScopedEnv noMessages("LC_MESSAGES", std::nullopt);
    ScopedEnv noLang("LANG", std::nullopt);
    const SysinfoDocument report(m_library.Report());
    ASSERT_TRUE(report.Parsed());
    EXPECT_TRUE(report.Exists("/sysinfo/report[@Title=\"SIW SDK 2015 v5.5.1208\"]/hardware"));
    // The hardware element is still emitted, but with no page under any section and no item
    // anywhere.
    EXPECT_EQ(report.Count("/sysinfo/report/*/page"), 0u);
    EXPECT_EQ(report.Count("//item"), 0u);
}

TEST_F(SiwLibraryTest, OptionsSelectTheSections)
{
    TempDir dir;
    WriteMachine(dir.Path());
    FixtureRoots roots(dir.Path());
    // Hardware mask 0 drops every hardware page. The fixture yields exactly one software page and
    // one network page.
    const SysinfoDocument noHardware(m_library.Report(0xFFF, 0, 7));
    ASSERT_TRUE(noHardware.Parsed());
    EXPECT_EQ(noHardware.Count("/sysinfo/report/hardware/page"), 0u);
    EXPECT_EQ(noHardware.Count("/sysinfo/report/software/page"), 1u);
    EXPECT_EQ(noHardware.Count("/sysinfo/report/network/page"), 1u);

    // Hardware mask 0x2 alone produces the two processor pages.
    const SysinfoDocument cpuOnly(m_library.Report(0, 0x2, 0));
    EXPECT_EQ(cpuOnly.Count("/sysinfo/report/hardware/page"), 2u); // "CPU" and "CPU Info"
    EXPECT_EQ(cpuOnly.Count("/sysinfo/report/software/page"), 0u);
    EXPECT_EQ(cpuOnly.Count("/sysinfo/report/network/page"), 0u);
}

TEST_F(SiwLibraryTest, OddBytesInSourceFilesStillGiveAWellFormedReport)
{
    TempDir dir;
    WriteMachine(dir.Path());
    // The explicit length 13 keeps the 0x01 and 0xFF bytes. The expected value shows 0x01 as a
    // space and 0xFF as '?', while the markup characters come back intact, so the report must have
    // escaped them for the parse to succeed.
    Put(dir.Path(), "sys/block/sda/device/model", std::string("Bad\x01\xFF<&>\"Name", 13) + "\n");
    Put(dir.Path(), "etc/os-release", "PRETTY_NAME=\"Caf\xC3\xA9 OS\"\n");
    FixtureRoots roots(dir.Path());
    const SysinfoDocument report(m_library.Report());
    ASSERT_TRUE(report.Parsed());
    EXPECT_EQ(report.Value(kHardware + "/page[@Title=\"Storage Devices\"]/item[@Property=\"Disk 0\"]/item[@Property=\"Model\"]"),
              "Bad ?<&>\"Name");
    // UTF-8 is kept; it comes back as its bytes widened one by one.
    EXPECT_EQ(report.Value(kOsItem + "/item[@Property=\"Name\"]"), WidenAnsi("Caf\xC3\xA9 OS"));
}
