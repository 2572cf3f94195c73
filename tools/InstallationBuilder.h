#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <filesystem>
#include <set>

class Aggregation;

// Builds a complete, signed installation from the installation sources:
// copies the tree and the programs that have been built, generates the
// workload inputs, encrypts the files the scenarios keep encrypted, fills
// every digest of their integrity lists, and signs the scenario and
// aggregation files. A failed step stops the build with a one-line reason.
class InstallationBuilder {
public:
    struct Options {
        std::filesystem::path source;    // the installation sources
        std::filesystem::path target;    // the installation to build
        std::filesystem::path programs;  // where the built programs are (a build tree or a bin folder)
        bool quick = false;              // short inputs and the aggregation without reboots
    };

    explicit InstallationBuilder(Options options);

    bool Build();
    const wxString& Error() const { return m_error; }
    // What the build did, one line per step, for the user.
    const wxArrayString& Report() const { return m_report; }
    // What the user should mend in the sources although the build succeeded.
    const wxArrayString& Warnings() const { return m_warnings; }

private:
    bool Fail(const wxString& reason);
    bool CopySources();
    bool ChooseAggregation();
    void CopyPrograms();
    bool GenerateInputs();
    bool ProtectScenarios();
    bool ProtectScenario(const wxString& scenarioFile);
    void RemoveUnusedScenarios(const std::set<wxString>& used);
    bool SignAggregation();
    // Signs the description of the calibration machine for this
    // installation; an installation without one says so in the report.
    bool SignCalibrationSystem();
    void WarnAboutUnretryableMeasures(const Aggregation& aggregation);
    void MakeReadOnly();

    std::filesystem::path AggregationFile() const;

    Options m_options;
    wxString m_error;
    wxArrayString m_report;
    wxArrayString m_warnings;
    // Files the harness rewrites during a run (encrypted workload inputs).
    std::set<std::filesystem::path> m_writableFiles;
};
