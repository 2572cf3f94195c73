/*
 * Gathers the Linux facts written under "additional/LinuxSystem". Collect queries the Wayland
 * session once, shares it between the session type and compositor facts, and returns the facts in
 * the order they are written. Each fact reads its own source through SystemFiles or the
 * environment and falls back to "Unknown". The public helpers Summarise, SelectedChoice,
 * ClassifyVulnerability and MitigationSummary do the text work on values already read, so they can
 * be called without a live system.
 */
#include "LinuxSystemFacts.h"

#include "DesktopComposition.h"
#include "PowerProfile.h"
#include "PowerSupply.h"
#include "ScreenMetrics.h"
#include "SystemFiles.h"
#include "WaylandSession.h"

#include <wx/dir.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <map>
#include <optional>

namespace {

// Relative to the sysfs root that SystemFiles::Sys prefixes; each cpufreq policy is a subfolder
// here.
constexpr char kPolicyFolder[] = "devices/system/cpu/cpufreq";
constexpr char kVulnerabilityFolder[] = "devices/system/cpu/vulnerabilities";

// Turns an empty reading, as from a missing file, into "Unknown".
wxString OrUnknown(const wxString& text)
{
    return text.empty() ? wxString(LinuxSystemFacts::kUnknown) : text;
}

} // namespace

std::vector<LinuxSystemFacts::Fact> LinuxSystemFacts::Collect()
{
    // Queried once; SessionType only needs to know whether a compositor answered, while Compositor
    // reads its globals.
    const std::optional<WaylandSession> wayland = WaylandSession::Query();
    return {
        {"Kernel", Kernel()},
        {"CpuGovernor", PolicySetting("scaling_governor")},
        {"EnergyPerformancePreference", PolicySetting("energy_performance_preference")},
        {"PowerProfile", OrUnknown(PowerProfile::Active())},
        {"PowerSource", PowerSource()},
        {"SessionType", SessionType(wayland.has_value())},
        {"Compositor", Compositor(wayland)},
        {"Displays", Displays()},
        {"TransparentHugePages", TransparentHugePages()},
        {"Mitigations", Mitigations()},
    };
}

wxString LinuxSystemFacts::Summarise(const wxArrayString& values)
{
    // The map orders distinct values alphabetically and drops empty readings. Example:
    // {"schedutil", "", "schedutil"} leaves one value, so the result is plain "schedutil".
    std::map<wxString, int> counts;
    for (const wxString& value : values) {
        if (!value.empty())
            ++counts[value];
    }
    if (counts.empty())
        return kUnknown;
    if (counts.size() == 1)
        return counts.begin()->first;
    wxString summary;
    for (const auto& [value, count] : counts)
        summary += wxString::Format("%s%s (%d)", summary.empty() ? "" : ", ", value, count);
    return summary;
}

wxString LinuxSystemFacts::SelectedChoice(const wxString& line)
{
    // First occurrences. Example: "always [madvise] never" gives open 7 and close 15, so Mid(8, 7)
    // returns "madvise".
    const int open = line.Find('[');
    const int close = line.Find(']');
    // No brackets, reversed ones or empty "[]" give back the whole line, or "Unknown" when the
    // line is empty.
    if (open == wxNOT_FOUND || close == wxNOT_FOUND || close <= open + 1)
        return line.empty() ? wxString(kUnknown) : line;
    return line.Mid(static_cast<size_t>(open) + 1, static_cast<size_t>(close - open - 1));
}

LinuxSystemFacts::Exposure LinuxSystemFacts::ClassifyVulnerability(const wxString& kernelText)
{
    // The kernel writes the state first ("Mitigation: PTI", "Vulnerable: No
    // microcode", "Vulnerable, IBPB: disabled"), after the part of the system
    // it concerns where there is one ("KVM: Mitigation: VMX disabled"); the
    // multi-hit erratum without KVM reads "Processor vulnerable".
    wxString text = wxString(kernelText).Strip(wxString::both);
    wxString afterSubsystem;
    // Only one leading "KVM: " is removed; the state after it is then classified.
    if (text.StartsWith("KVM: ", &afterSubsystem))
        text = afterSubsystem;
    // The word must end the text or be followed by one of ":;, ". "Vulnerable, IBPB: disabled"
    // matches "Vulnerable" this way, while a longer word that only begins with it does not.
    const auto startsWithWord = [&text](const wxString& word) {
        return text.StartsWith(word)
               && (text.length() == word.length() || wxString(":;, ").Find(text[word.length()]) != wxNOT_FOUND);
    };
    // Tested in this order; text matching none of the three states falls through to kUnknown.
    if (startsWithWord("Not affected"))
        return Exposure::kNotAffected;
    if (startsWithWord("Vulnerable") || startsWithWord("Processor vulnerable"))
        return Exposure::kVulnerable;
    if (startsWithWord("Mitigation"))
        return Exposure::kMitigated;
    return Exposure::kUnknown;
}

wxString LinuxSystemFacts::MitigationSummary(const wxArrayString& names, const wxArrayString& texts,
                                             const wxString& kernelCommandLine)
{
    if (texts.empty())
        return kUnknown;
    int mitigated = 0;
    int notAffected = 0;
    int other = 0;
    wxArrayString vulnerable;
    // Counts are taken over texts, so a texts list longer than names still counts every file.
    for (size_t i = 0; i < texts.size(); ++i) {
        switch (ClassifyVulnerability(texts[i])) {
        case Exposure::kNotAffected:
            ++notAffected;
            break;
        case Exposure::kVulnerable:
            // A vulnerable file without a matching name contributes an empty entry to the list.
            vulnerable.Add(i < names.size() ? names[i] : wxString());
            break;
        case Exposure::kMitigated:
            ++mitigated;
            break;
        case Exposure::kUnknown:
            ++other;
            break;
        }
    }
    wxString summary = wxString::Format("%d mitigated, %d not affected, %zu vulnerable", mitigated, notAffected,
                                        vulnerable.size());
    if (!vulnerable.empty())
        summary += " (" + wxJoin(vulnerable, ',', '\0') + ")";
    if (other > 0)
        summary += wxString::Format(", %d unknown", other);
    // The kernel's switch turns every mitigation off at once; worth saying first.
    wxStringTokenizer words(kernelCommandLine, " \t\n");
    // Each "mitigations=" word on the command line is put in front. With "mitigations=off" the
    // result starts "mitigations=off; 3 mitigated, ...".
    while (words.HasMoreTokens()) {
        const wxString word = words.GetNextToken();
        if (word.StartsWith("mitigations="))
            summary = word + "; " + summary;
    }
    return summary;
}

wxString LinuxSystemFacts::Kernel()
{
    // The first line of the kernel's release string; an unreadable file gives "Unknown".
    return OrUnknown(SystemFiles::FirstLine(SystemFiles::Proc("sys/kernel/osrelease")));
}

wxString LinuxSystemFacts::PolicySetting(const wxString& file)
{
    const wxString folder = SystemFiles::Sys(kPolicyFolder);
    wxArrayString values;
    // One reading per policy folder; unreadable files give empty values, which Summarise ignores.
    for (const wxString& policy : SystemFiles::Names(folder, "policy"))
        values.Add(SystemFiles::FirstLine(folder + "/" + policy + "/" + file));
    return Summarise(values);
}

// Decided in order: no power_supply folder or a failed refresh is "Unknown", and mains online is
// "AC". Any battery not on the AC line is "Battery". Otherwise the result is "AC", marked "(no
// battery)" when there is no battery at all.
wxString LinuxSystemFacts::PowerSource()
{
    if (!wxDir::Exists(SystemFiles::Sys("class/power_supply")))
        return kUnknown;
    PowerSupply supply;
    if (!supply.Refresh())
        return kUnknown;
    if (supply.IsMainsOnline())
        return "AC";
    for (const PowerSupply::Battery& battery : supply.GetBatteries()) {
        if (!battery.onAcLine)
            return "Battery";
    }
    return supply.HasBattery() ? "AC" : "AC (no battery)";
}

wxString LinuxSystemFacts::SessionType(bool waylandAnswers)
{
    // What answers decides; the session's own word (logind's type) only where
    // nothing does, as for a report of a fixture tree.
    wxString display;
    // Read first because both the Wayland answer and the last fallbacks depend on it.
    const bool xDisplay = wxGetEnv("DISPLAY", &display) && !display.empty();
    if (waylandAnswers)
        return xDisplay ? "wayland with XWayland" : "wayland";
    wxString type;
    wxGetEnv("XDG_SESSION_TYPE", &type);
    // A "tty" type falls through, so an SSH login given DISPLAY reports "x11". With neither
    // display variable set, the result stays "tty".
    if (!type.empty() && type != "tty")
        return type;
    if (wxGetEnv("WAYLAND_DISPLAY", &display) && !display.empty())
        return "wayland";
    if (xDisplay)
        return "x11";
    return type.empty() ? wxString(kUnknown) : type;
}

wxString LinuxSystemFacts::Compositor(const std::optional<WaylandSession>& wayland)
{
    if (wayland) {
        const std::string named = WaylandSession::CompositorFromGlobals(wayland->globals);
        if (!named.empty())
            return wxString::FromUTF8(named);
        // The desktop names itself where its globals do not.
        wxString desktop;
        if (wxGetEnv("XDG_CURRENT_DESKTOP", &desktop) && !desktop.empty())
            return desktop;
        // A compositor answered but neither its globals nor the desktop name it.
        return "Running";
    }
    bool composited = false;
    // Without Wayland, composition is asked of the display itself; a failed query is "Unknown".
    if (!DesktopComposition::Query(composited))
        return kUnknown;
    return composited ? "Running" : "Not running";
}

wxString LinuxSystemFacts::Displays()
{
    wxString text;
    // Outputs are joined with "; "; with no outputs the fact reads "Unknown".
    for (const DisplayOutput& output : ScreenMetrics::Outputs())
        text += (text.empty() ? "" : "; ") + wxString::FromUTF8(output.Describe());
    return OrUnknown(text);
}

wxString LinuxSystemFacts::TransparentHugePages()
{
    return SelectedChoice(SystemFiles::FirstLine(SystemFiles::Sys("kernel/mm/transparent_hugepage/enabled")));
}

wxString LinuxSystemFacts::Mitigations()
{
    const wxString folder = SystemFiles::Sys(kVulnerabilityFolder);
    // Names and texts are built in the same order, so texts[i] belongs to names[i] as
    // MitigationSummary requires.
    const wxArrayString names = SystemFiles::Names(folder);
    wxArrayString texts;
    for (const wxString& name : names)
        texts.Add(SystemFiles::FirstLine(folder + "/" + name));
    return MitigationSummary(names, texts, SystemFiles::FirstLine(SystemFiles::Proc("cmdline")));
}
