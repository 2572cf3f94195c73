#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <optional>
#include <vector>

class WaylandSession;

// What decides a Linux machine's benchmark result besides its hardware: the
// kernel, how the processor's clock is governed, the power source and
// profile, the desktop session and its displays, memory paging and the processor
// vulnerability mitigations. Read from sysfs, procfs, the session's
// environment and the display; a fact without a source is "Unknown".
class LinuxSystemFacts {
public:
    struct Fact {
        wxString element;  // the element name under "additional/LinuxSystem"
        wxString value;
    };

    static std::vector<Fact> Collect();

    // One value for all cpufreq policies: the value itself when they agree,
    // else each distinct value with its number of policies ("performance (1),
    // powersave (3)"); "Unknown" without values.
    static wxString Summarise(const wxArrayString& values);
    // The bracketed choice of a kernel setting line ("always [madvise] never").
    static wxString SelectedChoice(const wxString& line);
    enum class Exposure { kNotAffected, kMitigated, kVulnerable, kUnknown };
    // The state one vulnerability file states, read as the kernel writes it.
    static Exposure ClassifyVulnerability(const wxString& kernelText);
    // Counts of the vulnerability files' states, naming the vulnerable ones:
    // "9 mitigated, 7 not affected, 2 vulnerable (mds,spectre_v1)".
    // names[i] is the file name of texts[i].
    static wxString MitigationSummary(const wxArrayString& names, const wxArrayString& texts,
                                      const wxString& kernelCommandLine);

    // The kind of display the program runs on: "wayland" or "wayland with
    // XWayland" where a Wayland compositor answers; else the session's own
    // type, unless that is a text login ("tty", as over SSH) and the program
    // was given a display since (a fleet run on a desktop's display, or a
    // virtual one).
    static wxString SessionType(bool waylandAnswers = false);

    static constexpr const char* kUnknown = "Unknown";

private:
    static wxString Kernel();
    static wxString PolicySetting(const wxString& file);
    static wxString PowerSource();
    // The compositor's name where the Wayland registry or the desktop tells it.
    static wxString Compositor(const std::optional<WaylandSession>& wayland);
    // Each output's mode, scale and refresh rate.
    static wxString Displays();
    static wxString TransparentHugePages();
    static wxString Mitigations();
};
