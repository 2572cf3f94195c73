#pragma once

#include <wx/string.h>

// The texts of the result report in one of the three user-interface languages.
// Leading and trailing blanks belong to the texts: the report joins some of them
// directly with other text.
struct ReportLabels {
    // Information table rows.
    wxString benchmark;
    wxString version;
    wxString projectName;
    wxString completionDate;
    wxString iterations;
    wxString licenseType;
    wxString systemConditioning;
    wxString processIdleTask;
    wxString debug;
    // Scores table.
    wxString scores;
    wxString officeProductivity;
    wxString mediaCreation;
    wxString dataFinancialAnalysis;
    wxString calibration;
    wxString overallRating;  // follows "TK 2014" directly
    wxString scenarioRating;
    wxString variation;
    wxString unstable;
    wxString disturbed;
    // Notes under the scores on how far the ratings can be trusted. The
    // formats take their values in the order the English ones name them.
    wxString oneIteration;
    wxString precisionTargetFormat;  // target (text), iterations made, most iterations, outcome
    wxString targetReached;
    wxString targetNotReached;
    wxString speedProbesFormat;  // median, fastest, slowest (seconds, as text)
    wxString speedChangedFormat;  // change (percent, as text)
    // System table.
    wxString systemInfo;
    wxString thisSystem;
    wxString calibrationSystem;
    wxString bios;
    wxString motherboard;
    wxString cpu;
    wxString cpuClock;
    wxString cores;
    wxString logicalProcessors;
    wxString memorySize;
    wxString resolution;
    wxString disk;
    wxString policies;
    wxString gpu;
    wxString network;
    wxString ip;
    wxString osType;
    wxString osVersion;
    wxString virtualMemory;
    wxString visualEffects;
    wxString desktopComposition;
    wxString powerPolicy;
    wxString date;
    // What decides a Linux machine's result.
    wxString cpuGovernor;
    wxString energyPreference;
    wxString powerProfile;
    wxString powerSource;
    wxString sessionType;
    wxString compositor;
    wxString displays;
    wxString transparentHugePages;
    wxString mitigations;
    // About and disclaimer tables.
    wxString aboutHeading;
    wxString aboutFirst;
    wxString aboutSecond;
    wxString disclaimerHeading;
    wxString disclaimer;
    // Values.
    wxString yes;
    wxString no;
    wxString debugValue;
    wxString unknown;
    wxString notApplicable;

    // The texts of the language id: 2052 Chinese (Simplified), 1031 German,
    // anything else English.
    static ReportLabels LoadLabels(int language);

    // The heading of a scenario column: the name itself in English; in German
    // and Chinese the translation of the three known scenarios, and nothing for
    // any other name.
    wxString ScenarioLabel(const wxString& scenarioName) const;

    // A fact of a system description as shown: empty and "Unknown" read as
    // the language's "unknown", "Not applicable" is translated, anything
    // else stays as it is.
    wxString FactValue(const wxString& fact) const;

private:
    static ReportLabels English();
    static ReportLabels German();
    static ReportLabels Chinese();

    bool m_translatesScenarios = false;
};
