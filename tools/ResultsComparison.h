#pragma once

#include "RunStatistics.h"

#include <wx/string.h>

#include <map>
#include <vector>

class ResultsFile;

// Several results files side by side: a column per file (its project, the
// machine's processor, the completion date, whether its signature holds,
// whether the run completed and how fast the machine-speed probe ran), a row
// per scenario and the overall rating. Each rating carries its 95 % interval
// where its run had two or more iterations, its ratio to the first file's
// with a verdict on that ratio (Welch's t-test over the iterations' values:
// within noise or significant; none when either run has one iteration), and
// scenarios measured over two or more iterations carry their spread (the
// relative standard deviation of the iteration scores). Output is the same
// for the same files in the same order, in any of the formats.
class ResultsComparison {
public:
    enum class Format { kText, kCsv, kJson, kMarkdown };

    // False when the name is none of text, csv, json, markdown.
    static bool FormatFromName(const wxString& name, Format& format);

    // Adds the file as the next column; the first column is the reference.
    void Add(const wxString& fileName, const ResultsFile& results, bool verified);

    // The whole comparison, lines separated by '\n'.
    wxString Render(Format format) const;

private:
    struct Rating {
        double value = -1.0;   // negative: none (a failed or missing scenario)
        double spread = -1.0;  // per cent; negative: fewer than two iteration scores
        bool unstable = false;
        bool disturbed = false;
        double halfWidth = -1.0;     // per cent, 95 % interval; negative: none
        std::vector<double> values;  // what each iteration gave
        // Against the first file's rating; unknown for the first file itself.
        RunStatistics::Verdict verdict = RunStatistics::Verdict::kUnknown;
    };
    struct Column {
        wxString file;
        wxString project;
        wxString processor;
        wxString completed;
        bool verified = false;
        bool valid = false;
        bool debug = false;
        int errorCode = 0;
        wxString errorMessage;
        std::map<wxString, Rating> scenarios;
        Rating overall;
        RunStatistics::MachineSpeed speed;
    };

    static wxString ProcessorOf(const ResultsFile& results);
    static std::map<wxString, Rating> ScenarioRatings(const ResultsFile& results, const RunStatistics& statistics,
                                                      std::vector<wxString>& order);
    const Rating& RatingOf(const Column& column, const wxString& scenario) const;
    // The rating over the first column's rating for the same row; negative when either is none.
    static double RatioOf(const Rating& rating, const Rating& reference);
    static wxString StatusOf(const Column& column);
    static wxString DebugRunNote();
    // Whether the rating differs from the reference's beyond the noise of their iterations.
    static RunStatistics::Verdict VerdictOf(const Rating& rating, const Rating& reference);
    static wxString VerdictText(RunStatistics::Verdict verdict);
    static wxString SpeedCell(const Column& column);

    // The table people read, shared by the text and Markdown forms: a header
    // row, then a row per fact, scenario and the overall rating.
    std::vector<std::vector<wxString>> Grid() const;
    wxString RatingCell(const Rating& rating, const Rating& reference) const;
    wxString ToText() const;
    static std::vector<wxString> Legend();
    wxString ToMarkdown() const;
    wxString ToCsv() const;
    wxString ToJson() const;
    wxString JsonRating(const Rating& rating, const Rating& reference) const;
    static wxString JsonSpeed(const RunStatistics::MachineSpeed& speed);

    std::vector<Column> m_columns;
    std::vector<wxString> m_scenarios;  // every file's scenarios, in the order first met
};
