// The description of three kinds of machine, each collected from a fixture
// tree that stands in for its /sys, /proc and /etc: a laptop on battery, a
// virtual machine that lists neither firmware tables nor clock policies, and
// a desktop with two memory modules.

#include "LinuxSystemFacts.h"
#include "SysDesController.h"
#include "SystemSummary.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace {

// Falls back to the current folder when TARVIK_BUILD_DIR is not set.
wxString LibraryPath()
{
    const char* buildDir = std::getenv("TARVIK_BUILD_DIR");
    return wxString(buildDir != nullptr ? buildDir : ".") + "/outside/siw/libsiw.so";
}

// Creates the parent folders first; binary mode writes the bytes as given.
void Put(const std::filesystem::path& root, const std::string& relative, const std::string& content)
{
    const std::filesystem::path file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

// A DMI memory device entry (type 17) of the size in MB, with its locator.
std::string MemoryModule(unsigned megabytes, const std::string& locator)
{
    // The formatted area has 0x28 bytes, and its length byte at offset 1 says so.
    std::string raw(0x28, '\0');
    raw[0] = 17;
    raw[1] = 0x28;
    // The size in MB goes little-endian into the bytes at 0x0C and 0x0D; for 16384 that is 0x00
    // and 0x40.
    raw[0x0C] = static_cast<char>(megabytes & 0xFF);
    raw[0x0D] = static_cast<char>(megabytes >> 8);
    raw[0x10] = 1;
    // The locator string follows the formatted area, and two zero bytes end the entry's strings,
    // as SMBIOS entries are laid out.
    return raw + locator + std::string("\0\0", 2);
}

// Files that every machine shape has; only the memory total, in kB, differs between them.
void PutCommon(const std::filesystem::path& root, unsigned memTotalKb)
{
    Put(root, "proc/meminfo", "MemTotal:       " + std::to_string(memTotalKb) + " kB\nSwapTotal:             0 kB\n");
    // The model name carries non-ASCII characters in UTF-8 to check that the summary decodes them.
    Put(root, "proc/cpuinfo", "processor\t: 0\nmodel name\t: Intel\u00ae Core\u2122 i7-8700\nphysical id\t: 0\ncpu cores\t: 1\n\n");
    Put(root, "proc/sys/kernel/osrelease", "6.1.0-fixture\n");
    Put(root, "proc/cmdline", "BOOT_IMAGE=/vmlinuz root=/dev/sda1 quiet\n");
    Put(root, "etc/os-release", "PRETTY_NAME=\"Fixture Linux 1\"\n");
}

void WriteLaptop(const std::filesystem::path& root)
{
    // 16154000 kB is about 15775 MB, less than the 16384 MB module, so the expected summary shows
    // that the module wins.
    PutCommon(root, 16154000);
    Put(root, "sys/class/dmi/id/bios_vendor", "Laptop BIOS Inc.\n");
    Put(root, "sys/class/dmi/id/bios_version", "L1.07\n");
    Put(root, "sys/class/dmi/id/board_vendor", "Laptop Maker\n");
    Put(root, "sys/class/dmi/id/board_name", "LM-14\n");
    Put(root, "sys/firmware/dmi/entries/17-0/raw", MemoryModule(16384, "Onboard"));
    Put(root, "sys/class/power_supply/AC/type", "Mains\n");
    // AC is offline and BAT0 is discharging, which together should read as running on battery.
    Put(root, "sys/class/power_supply/AC/online", "0\n");
    Put(root, "sys/class/power_supply/BAT0/type", "Battery\n");
    Put(root, "sys/class/power_supply/BAT0/status", "Discharging\n");
    Put(root, "sys/class/power_supply/BAT0/energy_full", "50000000\n");
    Put(root, "sys/class/power_supply/BAT0/energy_now", "40000000\n");
    // A wireless mouse's battery says nothing about the machine's power.
    Put(root, "sys/class/power_supply/hidpp_battery_0/type", "Battery\n");
    // The "Device" scope marks a peripheral's battery, whose "Charging" must not change the power
    // source.
    Put(root, "sys/class/power_supply/hidpp_battery_0/scope", "Device\n");
    Put(root, "sys/class/power_supply/hidpp_battery_0/status", "Charging\n");
    // All four policies carry the same governor, so the summary names it without counts.
    for (const char* policy : {"policy0", "policy1", "policy2", "policy3"}) {
        const std::string folder = std::string("sys/devices/system/cpu/cpufreq/") + policy;
        Put(root, folder + "/scaling_governor", "powersave\n");
        Put(root, folder + "/energy_performance_preference", "balance_power\n");
    }
    Put(root, "sys/firmware/acpi/platform_profile", "low-power\n");
    Put(root, "sys/kernel/mm/transparent_hugepage/enabled", "always [madvise] never\n");
    Put(root, "sys/devices/system/cpu/vulnerabilities/meltdown", "Not affected\n");
    Put(root, "sys/devices/system/cpu/vulnerabilities/spectre_v1", "Mitigation: usercopy/swapgs barriers\n");
    Put(root, "sys/devices/system/cpu/vulnerabilities/spectre_v2", "Mitigation: Enhanced IBRS\n");
    // One mitigated, one not affected and one vulnerable text among the four, giving the laptop
    // test's mitigation summary.
    Put(root, "sys/devices/system/cpu/vulnerabilities/mds", "Vulnerable: Clear CPU buffers attempted, no microcode\n");
}

void WriteVirtualMachine(const std::filesystem::path& root)
{
    // 24683520 kB / 1024 = 24105 MB exactly, the total expected when no module is listed.
    PutCommon(root, 24683520);
    // An empty power_supply folder: no supply at all, which is expected to read as AC with no
    // battery.
    std::filesystem::create_directories(root / "sys/class/power_supply");
}

void WriteDesktop(const std::filesystem::path& root)
{
    // 32268000 kB is about 31511 MB, while the two modules add up to 32768 MB.
    PutCommon(root, 32768000 - 500000);
    Put(root, "sys/class/dmi/id/board_vendor", "Desk Boards\n");
    Put(root, "sys/class/dmi/id/board_name", "DB-570\n");
    Put(root, "sys/firmware/dmi/entries/17-0/raw", MemoryModule(16384, "DIMM A1"));
    Put(root, "sys/firmware/dmi/entries/17-1/raw", MemoryModule(16384, "DIMM B1"));
    Put(root, "sys/class/power_supply/ACAD/type", "Mains\n");
    Put(root, "sys/class/power_supply/ACAD/online", "1\n");
    // One performance and two schedutil policies, summarised with counts; no energy preference
    // file is written.
    Put(root, "sys/devices/system/cpu/cpufreq/policy0/scaling_governor", "performance\n");
    Put(root, "sys/devices/system/cpu/cpufreq/policy1/scaling_governor", "schedutil\n");
    Put(root, "sys/devices/system/cpu/cpufreq/policy2/scaling_governor", "schedutil\n");
    Put(root, "sys/kernel/mm/transparent_hugepage/enabled", "[always] madvise never\n");
}

// One machine's description collected from its tree, read as its summary.
std::map<wxString, wxString> Collect(void (*write)(const std::filesystem::path&), const char* sessionType)
{
    // The tree outlives the controller and the environment settings, all declared after it and
    // therefore destroyed first.
    TempDir tree;
    write(tree.Path());
    // Every root the collector reads is pointed into the tree, and the registry into a folder that
    // is never created, so that nothing of the machine running the test enters.
    const ScopedEnv sys("BENCHMARK_SYSFS_ROOT", (tree.Path() / "sys").string());
    const ScopedEnv proc("BENCHMARK_PROCFS_ROOT", (tree.Path() / "proc").string());
    const ScopedEnv etc("BENCHMARK_ETC_ROOT", (tree.Path() / "etc").string());
    const ScopedEnv registry("BENCHMARK_REGISTRY_DIR", (tree.Path() / "registry").string());
    // No power-profiles daemon of the machine running the test may answer.
    const ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (tree.Path() / "no-bus").string());
    // A null session type unsets the variable instead of setting it to an empty text.
    const ScopedEnv session("XDG_SESSION_TYPE", sessionType != nullptr ? std::optional<std::string>(sessionType)
                                                                       : std::nullopt);
    // Both display variables are unset because either one changes the reported session type, as
    // the session type test shows.
    const ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    const ScopedEnv display("DISPLAY", std::nullopt);
    SysDesController controller;
    controller.SetLibraryPath(LibraryPath());
    // True asks for a full collection through the library.
    EXPECT_TRUE(controller.QuerySysDesc(true));
    std::map<wxString, wxString> facts;
    // Without a parser there is nothing to summarise; the failure is recorded and an empty map
    // comes back.
    if (controller.GetParser() == nullptr) {
        ADD_FAILURE() << "no parser for the collected description";
        return facts;
    }
    // Keyed by the item's key; a later item with the same key replaces the earlier one.
    for (const SystemSummary::Item& item : SystemSummary::Build(*controller.GetParser()))
        facts[item.key] = item.value;
    return facts;
}

void ExpectFacts(const std::map<wxString, wxString>& facts,
                 std::initializer_list<std::pair<const char*, const char*>> expected)
{
    // The facts map may hold more keys than listed; only the listed ones are checked.
    for (const auto& [key, value] : expected) {
        const auto found = facts.find(key);
        // ASSERT returns from this helper only, so a missing key stops the remaining checks of
        // that call while the test goes on.
        ASSERT_NE(found, facts.end()) << key;
        EXPECT_EQ(found->second, value) << key;
    }
}

} // namespace

TEST(MachineShapes, ALaptopOnBatteryWithAPowerSavingGovernor)
{
    // A wayland session is expected to report a running compositor and composition enabled.
    const std::map<wxString, wxString> facts = Collect(WriteLaptop, "wayland");
    ExpectFacts(facts, {
                           {"bios", "Laptop BIOS Inc. L1.07"},
                           {"motherboard", "Laptop Maker LM-14"},
                           {"memory", "16384 MB"},
                           {"visualeffects", "Not applicable"},
                           {"composition", "Enabled"},
                           {"CpuGovernor", "powersave"},
                           {"EnergyPerformancePreference", "balance_power"},
                           {"PowerProfile", "low-power"},
                           {"PowerSource", "Battery"},
                           {"SessionType", "wayland"},
                           {"Compositor", "Running"},
                           {"TransparentHugePages", "madvise"},
                           {"Mitigations", "2 mitigated, 1 not affected, 1 vulnerable (mds)"},
                       });
    // The description keeps UTF-8; the summary shows the characters.
    EXPECT_EQ(facts.at("cpu"), wxString::FromUTF8("Intel\u00ae Core\u2122 i7-8700"));
}

TEST(MachineShapes, AVirtualMachineWithoutFirmwareTablesOrClockPolicies)
{
    // With no session type, no display and none of the machine's files, every fact falls back to
    // "Unknown" except memory and power source.
    const std::map<wxString, wxString> facts = Collect(WriteVirtualMachine, nullptr);
    ExpectFacts(facts, {
                           {"bios", "Unknown"},
                           {"motherboard", "Unknown"},
                           // No modules listed: the memory the system sees.
                           {"memory", "24105 MB"},
                           {"display", "Unknown"},
                           {"composition", "Unknown"},
                           {"CpuGovernor", "Unknown"},
                           {"EnergyPerformancePreference", "Unknown"},
                           {"PowerProfile", "Unknown"},
                           {"PowerSource", "AC (no battery)"},
                           {"SessionType", "Unknown"},
                           {"Compositor", "Unknown"},
                           {"TransparentHugePages", "Unknown"},
                           {"Mitigations", "Unknown"},
                       });
}

TEST(MachineShapes, ADesktopWithTwoMemoryModulesAndMixedGovernors)
{
    // Checks the module sum over the kernel total, counted governors and AC with no battery
    // listed.
    const std::map<wxString, wxString> facts = Collect(WriteDesktop, "x11");
    ExpectFacts(facts, {
                           {"motherboard", "Desk Boards DB-570"},
                           // The modules' sum, not the smaller total the kernel keeps for programs.
                           {"memory", "32768 MB"},
                           {"CpuGovernor", "performance (1), schedutil (2)"},
                           {"EnergyPerformancePreference", "Unknown"},
                           {"PowerSource", "AC"},
                           {"SessionType", "x11"},
                           {"TransparentHugePages", "always"},
                       });
}

TEST(LinuxSystemFactsRules, SummariesOfPoliciesSettingsAndMitigations)
{
    // Empty lists and lists of empty texts both give "Unknown"; distinct values come sorted with
    // their counts, while a single value has none.
    const std::pair<wxArrayString, const char*> policies[] = {
        {{}, "Unknown"},
        {wxArrayString(2, std::vector<wxString>{"", ""}.data()), "Unknown"},
        {wxArrayString(1, std::vector<wxString>{"ondemand"}.data()), "ondemand"},
        {wxArrayString(3, std::vector<wxString>{"b", "a", "b"}.data()), "a (1), b (2)"},
    };
    for (const auto& [values, summary] : policies)
        EXPECT_EQ(LinuxSystemFacts::Summarise(values), summary);

    // The bracketed word is the selected one; a line without brackets comes back whole, an empty
    // line as "Unknown", and empty brackets leave the line as it was.
    const std::pair<const char*, const char*> choices[] = {
        {"always [madvise] never", "madvise"}, {"[always] never", "always"}, {"", "Unknown"}, {"never", "never"},
        {"[] odd", "[] odd"},
    };
    for (const auto& [line, choice] : choices)
        EXPECT_EQ(LinuxSystemFacts::SelectedChoice(line), choice) << line;

    // Names and texts are parallel arrays: the text at an index belongs to the name at that index.
    wxArrayString names;
    wxArrayString texts;
    for (const auto& [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"l1tf", "Not affected"},
             {"mds", "Vulnerable; SMT vulnerable"},
             {"retbleed", "Unknown: no microcode"},
             {"srbds", "Vulnerable"}}) {
        names.Add(name);
        texts.Add(text);
    }
    // An "Unknown:" text is counted as unknown, and the unknown count appears only when it is not
    // zero; the vulnerable names are listed, comma-separated.
    EXPECT_EQ(LinuxSystemFacts::MitigationSummary(names, texts, "root=/dev/sda1 quiet"),
              "0 mitigated, 1 not affected, 2 vulnerable (mds,srbds), 1 unknown");
    // mitigations=off on the kernel command line prefixes the same summary.
    EXPECT_EQ(LinuxSystemFacts::MitigationSummary(names, texts, "quiet mitigations=off"),
              "mitigations=off; 0 mitigated, 1 not affected, 2 vulnerable (mds,srbds), 1 unknown");
    // Without any vulnerability entry the summary is "Unknown", whatever the command line says.
    EXPECT_EQ(LinuxSystemFacts::MitigationSummary({}, {}, "mitigations=off"), "Unknown");
}

// Texts of /sys/devices/system/cpu/vulnerabilities as kernels write them.
TEST(LinuxSystemFactsRules, VulnerabilityTextsAreReadAsTheKernelWritesThem)
{
    using Exposure = LinuxSystemFacts::Exposure;
    // The first word decides: a "Mitigation:" text with "SMT vulnerable" later in it stays
    // mitigated; a leading "KVM: " is looked past; "Processor vulnerable" counts as vulnerable,
    // while "Vulnerableish" is unknown, so the word must end where it should.
    const std::pair<const char*, Exposure> cases[] = {
        {"Not affected", Exposure::kNotAffected},
        {"Vulnerable", Exposure::kVulnerable},
        {"Vulnerable\n", Exposure::kVulnerable},
        {"Vulnerable; SMT vulnerable", Exposure::kVulnerable},
        {"Vulnerable: Clear CPU buffers attempted, no microcode; SMT vulnerable", Exposure::kVulnerable},
        {"Vulnerable, IBPB: disabled, STIBP: disabled, PBRSB-eIBRS: Not affected", Exposure::kVulnerable},
        {"Vulnerable: __user pointer sanitization and usercopy barriers only; no swapgs barriers",
         Exposure::kVulnerable},
        {"Vulnerable: No microcode", Exposure::kVulnerable},
        {"Vulnerable: Safe RET, no microcode", Exposure::kVulnerable},
        {"KVM: Vulnerable", Exposure::kVulnerable},
        {"Processor vulnerable", Exposure::kVulnerable},
        {"Mitigation: PTI", Exposure::kMitigated},
        {"Mitigation: usercopy/swapgs barriers and __user pointer sanitization", Exposure::kMitigated},
        {"Mitigation: Enhanced / Automatic IBRS; IBPB: conditional; RSB filling; PBRSB-eIBRS: SW sequence; "
         "BHI: BHI_DIS_S",
         Exposure::kMitigated},
        {"Mitigation: Clear CPU buffers; SMT vulnerable", Exposure::kMitigated},
        {"Mitigation: PTE Inversion; VMX: conditional cache flushes, SMT vulnerable", Exposure::kMitigated},
        {"Mitigation: Speculative Store Bypass disabled via prctl", Exposure::kMitigated},
        {"Mitigation: untrained return thunk; SMT enabled with STIBP protection", Exposure::kMitigated},
        {"Mitigation: TSX disabled", Exposure::kMitigated},
        {"KVM: Mitigation: VMX disabled", Exposure::kMitigated},
        {"KVM: Mitigation: VMX unsupported", Exposure::kMitigated},
        {"KVM: Mitigation: Split huge pages", Exposure::kMitigated},
        {"Unknown: Dependent on hypervisor status", Exposure::kUnknown},
        {"Unknown: No mitigations", Exposure::kUnknown},
        {"", Exposure::kUnknown},
        {"Vulnerableish", Exposure::kUnknown},
    };
    for (const auto& [text, exposure] : cases)
        EXPECT_EQ(LinuxSystemFacts::ClassifyVulnerability(text), exposure) << text;

    // Texts with the KVM prefix are counted like the others.
    const wxArrayString names(2, std::vector<wxString>{"itlb_multihit", "mds"}.data());
    const wxArrayString texts(2, std::vector<wxString>{"KVM: Vulnerable", "KVM: Mitigation: VMX disabled"}.data());
    EXPECT_EQ(LinuxSystemFacts::MitigationSummary(names, texts, ""),
              "1 mitigated, 0 not affected, 1 vulnerable (itlb_multihit)");
}

// A text login (SSH) that was given a display reports the display's kind.
TEST(LinuxSystemFactsRules, SessionTypeComesFromTheDisplayARunWasGiven)
{
    struct Case {
        const char* sessionType;
        const char* wayland;
        const char* display;
        const char* expected;
    };
    // Under a tty, WAYLAND_DISPLAY wins over DISPLAY, and DISPLAY alone makes x11; a graphical
    // session type is kept even when DISPLAY is also set.
    const Case cases[] = {
        {"tty", nullptr, ":0", "x11"},
        {"tty", "wayland-0", ":0", "wayland"},
        {"tty", nullptr, nullptr, "tty"},
        {"x11", nullptr, nullptr, "x11"},
        {"wayland", nullptr, ":0", "wayland"},
        {nullptr, nullptr, nullptr, "Unknown"},
    };
    const auto setting = [](const char* value) {
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    for (const Case& c : cases) {
        // The trace names the session type and DISPLAY of the failing case, but not
        // WAYLAND_DISPLAY.
        SCOPED_TRACE(std::string(c.sessionType ? c.sessionType : "-") + " " + (c.display ? c.display : "-"));
        // Each case sets or unsets all three variables and restores them when its iteration ends.
        const ScopedEnv session("XDG_SESSION_TYPE", setting(c.sessionType));
        const ScopedEnv wayland("WAYLAND_DISPLAY", setting(c.wayland));
        const ScopedEnv display("DISPLAY", setting(c.display));
        EXPECT_EQ(LinuxSystemFacts::SessionType(), c.expected);
    }
}

TEST(SystemSummaryRows, TwoDescriptionsSideBySideKeepEveryFactInItsPlace)
{
    using Item = SystemSummary::Item;
    // The second list has two keys the first lacks: disk1 between two shared keys and kernel at
    // its end.
    const std::vector<Item> here = {{"cpu", "Processor", "A"}, {"disk0", "Disk 0", "1 TB"}, {"os", "OS type", "X"}};
    const std::vector<Item> there = {{"cpu", "Processor", "B"}, {"disk0", "Disk 0", "2 TB"},
                                     {"disk1", "Disk 1", "3 TB"}, {"os", "OS type", "Y"}, {"kernel", "Kernel", "6"}};
    const std::vector<SystemSummary::Row> rows = SystemSummary::SideBySide(here, there);
    // Rows keep the keys' order, and a key found in only one list lands where that list has it;
    // the missing side reads "Unknown".
    const std::vector<std::vector<wxString>> expected = {
        {"Processor", "A", "B"}, {"Disk 0", "1 TB", "2 TB"}, {"Disk 1", "Unknown", "3 TB"},
        {"OS type", "X", "Y"},   {"Kernel", "Unknown", "6"},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ((std::vector<wxString>{rows[i].label, rows[i].first, rows[i].second}), expected[i]) << i;
    // An empty second list leaves "Unknown" in every second column, shown here for the last row.
    EXPECT_EQ(SystemSummary::SideBySide(here, {}).back().second, "Unknown");
}
