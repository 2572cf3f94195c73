#pragma once

#include "ReportLabels.h"
#include "RunStatistics.h"

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/string.h>

#include <functional>
#include <utility>
#include <vector>

class CalibrationSystem;
class ResultsFile;
class SysDesParse;
class Xml2Node;

// Builds the report of one results file as HTML: the run's information, the
// scores with their charts (or the error that ended the run), this system
// beside the calibration system, the disclaimer and the note on calibration.
// The screen and the PDF share it; for print the charts get a white background
// and fixed picture sizes. The builder only reads the results file, the
// system-information reader and the calibration system it is given; they
// must outlive it. Without a calibration system the calibration column
// reads "unknown".
class ReportBuilder {
public:
    // Printable width of a portrait US-Letter page in points (page width less
    // both default margins): the report's width at factor 1.
    static double PrintableWidth();

    ReportBuilder(const ResultsFile& results, const SysDesParse& system, int language, const wxColour& background,
                  const CalibrationSystem* calibration);

    // The report as text (declaration and html element, not indented). The
    // screen uses factor 1.7, the PDF 1.0 with forPdf. Chart pictures it draws
    // stay in the temporary folder.
    wxString BuildReport(double widthFactor, bool forPdf) const;

    // A score or rating as shown: the integer part of x + 0.5, so a missing
    // score (-1) shows as 0.
    static int RoundScore(double score);
    // "#RRGGBB".
    static wxString ColourText(const wxColour& colour);

    const ReportLabels& GetLabels() const { return m_labels; }

private:
    struct Layout {
        double widthExact = 0;  // Wd
        int width = 0;          // W
        bool forPdf = false;
        int Fraction(double part) const { return static_cast<int>(part * widthExact); }
    };

    void AddHead(Xml2Node& html) const;
    void AddTitleTable(Xml2Node& body, const Layout& layout) const;
    void AddInformationTable(Xml2Node& body, const Layout& layout) const;
    void AddScoresTable(Xml2Node& body, const Layout& layout) const;
    void AddErrorLine(Xml2Node& table, const Layout& layout, const wxString& text) const;
    void AddScores(Xml2Node& table, const Layout& layout) const;
    void AddScoreHeadingRow(Xml2Node& table) const;
    void AddRatingRow(Xml2Node& table) const;
    void AddIterationRows(Xml2Node& table) const;
    void AddVariationRow(Xml2Node& table) const;
    // The precision target, the speed probes and, after a single iteration,
    // why no rating has an interval; no row when there is nothing to say.
    void AddRunQualityRow(Xml2Node& table, int columns) const;
    // Each note and whether it warns.
    std::vector<std::pair<wxString, bool>> RunQualityNotes() const;
    // The share other work took during the scenario's iteration when that
    // disturbed it, else -1.
    double DisturbedShare(const wxString& scenario, int iteration) const;
    void AddCalibrationRow(Xml2Node& table) const;
    void AddChartRow(Xml2Node& table, const Layout& layout) const;
    void AddSystemTable(Xml2Node& body, const Layout& layout) const;
    void AddHardwareRows(Xml2Node& table) const;
    void AddDeviceRows(Xml2Node& table) const;
    void AddSoftwareRows(Xml2Node& table) const;
    void AddLinuxRows(Xml2Node& table) const;
    // One row: the fact of this system and of the calibration system.
    void AddFactRow(Xml2Node& table, const wxString& label,
                    const std::function<wxString(const SysDesParse&)>& fact) const;
    // Rows of a list (disks, adapters ...) side by side, as many as the
    // longer list has.
    void AddListRows(Xml2Node& table, const std::function<wxArrayString(const SysDesParse&)>& list,
                     const std::function<void(Xml2Node&, size_t, const wxString&, const wxString&)>& addRow) const;
    wxString Shown(const wxString& fact) const;
    void AddNoteTable(Xml2Node& body, const Layout& layout, const wxString& heading,
                      const std::vector<wxString>& paragraphs) const;

    // The overall rating as shown, present when above 0.
    int OverallRating() const;
    bool HasOverallRating() const { return OverallRating() > 0; }
    bool ShowsError() const;
    // Scenario names recorded in iteration 1, in the order of the file.
    wxArrayString ScenarioNames() const;

    const ResultsFile& m_results;
    const SysDesParse& m_system;
    const SysDesParse* m_calibration;
    wxString m_calibrationDate;
    int m_language;
    ReportLabels m_labels;
    RunStatistics m_statistics;
    wxColour m_background;
};
