/*
 * Implements the "results" command-line verb, which reads a results file and shows it as a text
 * table, exports it as JSON or CSV, draws its report as a PDF, or compares several files. Run
 * sends "pdf" and "compare" to their own paths; otherwise it parses the options and loads the file
 * through Load and Examine, which check in turn that the file exists, that the schema can be
 * found, that the file reads and that its signature holds, and only then calls one printer. The
 * three printers share BuildTable, which merges scenario items into one row per scenario name, and
 * a RunStatistics made from the same file for spread, intervals and speed probes. A negative score
 * or value means "none" everywhere, and each format writes it as "-", "null" or an empty field.
 * Drawing the PDF needs GTK and a display; without one the whole command is run again on a virtual
 * display.
 */
#include "ResultsVerb.h"

#include "AnsiCodePage.h"
#include "CalibrationSystem.h"
#include "PdfExport.h"
#include "ReportBuilder.h"
#include "ReportPrintMarkup.h"
#include "ResultsComparison.h"
#include "ResultsFile.h"
#include "RunStatistics.h"
#include "SchemaInstallation.h"
#include "ShellWord.h"
#include "SysDesController.h"
#include "SystemSummary.h"
#include "ToolOutput.h"
#include "UiLanguage.h"
#include "VirtualDisplay.h"
#include "VerbArguments.h"
#include "Xml2Document.h"

#include <wx/colour.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

// The only switch: Run and RunCompare take it out of the arguments themselves, wherever it stands,
// before any other parsing.
constexpr char kNoVerify[] = "--no-verify";
// Used for the completion date in show, JSON and CSV; the system table in PrintSystem shows only
// the day.
constexpr char kDateFormat[] = "%Y-%m-%d %H:%M:%S";
constexpr char kPdfAction[] = "pdf";
constexpr char kCompareAction[] = "compare";
// Compared exactly against a path's extension in CollectFiles, so a file ending in ".FDR" is not
// collected.
constexpr char kResultsExtension[] = ".fdr";
constexpr char kLanguageOption[] = "lang";
// The widest the first system's column of "show" grows.
constexpr size_t kSystemColumnWidth = 48;

// One scenario of the file: its score in every iteration and its rating.
struct ScenarioRow {
    // The key of the row: RowFor merges every item with the same name into one row.
    wxString name;
    // Taken from the first item seen with this name; later items of the same name do not change
    // it.
    wxString version;
    wxString group;
    std::vector<std::pair<int, double>> scores;  // iteration, score (-1: none)
    // Stays -1 until an overall scenario item of the same name sets it.
    double rating = -1.0;
};

struct ResultsTable {
    // Sorted and distinct, the union of every scenario's iteration numbers; show prints one column
    // for each.
    std::vector<int> iterations;
    std::vector<ScenarioRow> scenarios;
};

// A linear search by name, appending a new row when none matches. The reference points into the
// vector, so a later push_back may move it; callers use it at once and keep nothing.
ScenarioRow& RowFor(std::vector<ScenarioRow>& rows, const ResultItem& item)
{
    for (ScenarioRow& row : rows) {
        if (row.name == item.name)
            return row;
    }
    // Scores start empty and the rating at -1; the caller adds the score or sets the rating.
    rows.push_back({item.name, item.version, item.groupid, {}, -1.0});
    return rows.back();
}

// Scenarios in the order they were first recorded; only scenario items carry scores.
ResultsTable BuildTable(const ResultsFile& results)
{
    ResultsTable table;
    // The set sorts and removes duplicates: items of iterations 3, 1 and 3 give the columns 1 and
    // 3.
    std::set<int> iterations;
    for (int i = 0; i < results.GetResultItemCount(); ++i) {
        const ResultItem* item = results.GetResultItem(i);
        // Null items and items of any other type are skipped without a message.
        if (item == nullptr || item->type != "scenario")
            continue;
        // Every item adds a pair, so two items for one iteration both stay in the row; ScoreOf
        // then returns the first.
        RowFor(table.scenarios, *item).scores.emplace_back(item->iteration, item->score);
        iterations.insert(item->iteration);
    }
    // An overall item whose name has no iteration items still makes a row, with no scores and "-"
    // in every iteration column.
    for (int i = 0; i < results.GetOverallItemCount(); ++i) {
        const ResultItem* item = results.GetOverallItem(i);
        if (item != nullptr && item->type == "scenario")
            RowFor(table.scenarios, *item).rating = item->score;
    }
    table.iterations.assign(iterations.begin(), iterations.end());
    return table;
}

// Returns the first score recorded for the iteration, or -1 when the scenario has none, so a
// missing iteration reads like a failed one.
double ScoreOf(const ScenarioRow& row, int iteration)
{
    for (const auto& [number, score] : row.scores) {
        if (number == iteration)
            return score;
    }
    return -1.0;
}

// Negative scores mean "none": a failed scenario or a rating that could not be made.
wxString ScoreText(double score, const wxString& none)
{
    // Two decimals in the C locale, so the decimal sign is always a point: 7.5 gives "7.50"; a
    // score of 0 is a real score and prints "0.00".
    return score < 0 ? none : wxString::FromCDouble(score, 2);
}

wxString DateText(const ResultsFile& results)
{
    // An invalid date gives an empty string, which JSON writes as "" and not as null.
    return results.GetCompletionDate().IsValid() ? results.GetCompletionDate().Format(kDateFormat) : wxString();
}

wxString JsonScore(double score)
{
    // Negative scores become the JSON literal null; others the two-decimal number.
    return ScoreText(score, "null");
}

// Whether the results may be published, as the report says it: a debug run's
// may not, whatever else holds.
wxString ValidText(const ResultsFile& results)
{
    // An invalid run reads "no" without the debug explanation, even when it was also a debug run.
    if (!results.GetValid())
        return "no";
    return results.GetDebug() ? "no - a debug run (-d): results are not valid for publication" : "yes";
}

wxString ErrorText(const ResultsFile& results)
{
    // Code 0 means no error, whatever the message; the message is flattened so the table keeps one
    // line per field.
    if (results.GetErrorCode() == 0)
        return "none";
    return wxString::Format("%d %s", results.GetErrorCode(), OneLine(results.GetErrorMessage()));
}

// Whether other work disturbed the scenario's run in that iteration.
bool DisturbedIn(const RunStatistics::Scenario* scenario, int iteration)
{
    // Null when the statistics have no entry for the scenario; it is then never marked.
    if (scenario == nullptr)
        return false;
    for (const RunStatistics::Iteration& run : scenario->iterations) {
        // Any run of that iteration number marked disturbed is enough.
        if (run.number == iteration && run.disturbed)
            return true;
    }
    return false;
}

wxString VariationText(const RunStatistics::Scenario* scenario)
{
    // A negative percentage means the statistics could not compute a variation.
    if (scenario == nullptr || scenario->variationPercent < 0)
        return "-";
    // For example 3.456 gives "3.46%".
    return wxString::FromCDouble(scenario->variationPercent, 2) + "%";
}

// What the marks of the table mean, with the measured shares.
void PrintStatisticsNotes(const RunStatistics& statistics)
{
    // One note per disturbed iteration, in the order the statistics hold scenarios and runs.
    for (const RunStatistics::Scenario& scenario : statistics.Scenarios()) {
        for (const RunStatistics::Iteration& run : scenario.iterations) {
            if (run.disturbed)
                PrintLine(wxString::Format("* disturbed: other work kept %s%% of the machine busy during %s, "
                                           "iteration %d",
                                           wxString::FromCDouble(run.otherCpu, 1), OneLine(scenario.name),
                                           run.number));
        }
    }
    // The threshold is printed with no decimals, and only when at least one scenario is unstable.
    if (statistics.AnyUnstable())
        PrintLine(wxString::Format("unstable: the scores vary by more than %s%% (coefficient of variation)",
                                   wxString::FromCDouble(RunStatistics::kUnstablePercent, 0)));
}

// A rating with its 95 % interval where the run gives one; "-" for none.
wxString RatingText(double rating, double halfWidthPercent, int count)
{
    // The count is passed on to IntervalText, which formats the rating with its interval.
    return rating < 0 ? wxString("-") : RunStatistics::IntervalText(rating, halfWidthPercent, count);
}

// Without statistics for the row the rating is shown plain with two decimals; with them, with its
// interval over the scored iterations.
wxString ScenarioRatingText(const ScenarioRow& row, const RunStatistics::Scenario* statistics)
{
    return statistics == nullptr ? ScoreText(row.rating, "-")
                                 : RatingText(row.rating, statistics->halfWidthPercent, statistics->scored);
}

// The count given for the interval is the number of iterations the overall statistics hold.
wxString OverallRatingText(const RunStatistics::Overall& overall)
{
    return overall.rating < 0 ? wxString("none")
                              : RatingText(overall.rating, overall.halfWidthPercent,
                                           static_cast<int>(overall.iterations.size()));
}

// True when the overall performance or any scenario rating is non-negative; it decides whether the
// one-iteration hint is worth printing.
bool AnyRating(const ResultsFile& results, const ResultsTable& table)
{
    return results.GetOverallPerformance() >= 0
           || std::any_of(table.scenarios.begin(), table.scenarios.end(),
                          [](const ScenarioRow& row) { return row.rating >= 0; });
}

// One line under the overall rating, in the column of the values.
void PrintNote(const wxString& label, const wxString& text)
{
    // The 17-wide label matches the header lines of show, so the text starts in the same column as
    // their values.
    PrintLine(wxString::Format("%-17s %s", label, text));
}

// What the overall rating stands on: the iterations behind its interval, the
// precision the run aimed at and the machine's own speed while it ran.
void PrintRunQuality(const ResultsFile& results, const ResultsTable& table, const RunStatistics& statistics)
{
    // The hint needs both a run of fewer than two iterations and some rating for it to speak of.
    if (results.GetIterationCount() < 2 && AnyRating(results, table))
        PrintNote("", "(one iteration gives no interval: run with -i 2 or more, or with --precision PERCENT, to get "
                      "one)");
    // Printed only for runs that had a precision target; reached or not comes from the file, not
    // from the statistics.
    if (results.HasPrecisionTarget())
        PrintNote("Precision target:",
                  wxString::Format(wxString::FromUTF8("\u00b1 %s %% (95 %%); %d iterations made (at most %d); %s"),
                                   RunStatistics::TargetText(results.GetPrecisionTarget()),
                                   results.GetIterationCount(), results.GetMaxIterations(),
                                   results.GetPrecisionReached() ? "reached" : "precision target not reached"));
    const RunStatistics::MachineSpeed& speed = statistics.GetMachineSpeed();
    // A run without speed probes gets no speed line at all.
    if (speed.probes == 0)
        return;
    wxString probes = wxString::Format("median %s s, fastest %s s, slowest %s s (%d %s",
                                       RunStatistics::SecondsText(speed.median),
                                       RunStatistics::SecondsText(speed.fastest),
                                       RunStatistics::SecondsText(speed.slowest), speed.probes,
                                       speed.probes == 1 ? "probe" : "probes");
    // A negative change means the probes were not compared: the parenthesis just closes, giving
    // for example "(1 probe)".
    if (speed.changePercent < 0)
        probes += ")";
    else if (speed.changed)
        probes += "); machine speed changed (" + RunStatistics::ChangeText(speed.changePercent) + " %)";
    else
        probes += ", " + RunStatistics::ChangeText(speed.changePercent) + " % apart)";
    PrintNote("Speed probes:", probes);
}

// The reader of the file's stored system description; null when the file
// holds none that can be read.
std::unique_ptr<SysDesController> StoredSystem(const ResultsFile& results)
{
    // An empty description and one that does not parse both give null, before any controller is
    // made.
    Xml2Document sysinfo;
    if (results.GetSysInfo().empty() || !sysinfo.ParseText(results.GetSysInfo(), false))
        return nullptr;
    auto system = std::make_unique<SysDesController>(sysinfo.GetRoot());
    // A controller without a parser also counts as no readable description.
    return system->GetParser() != nullptr ? std::move(system) : nullptr;
}

// This machine beside the one the installation was calibrated on.
void PrintSystem(const ResultsFile& results)
{
    // Either side may be missing: the stored description may be unreadable and the installed
    // calibration unreadable; both cases still print the table, with notes below it.
    const std::unique_ptr<SysDesController> system = StoredSystem(results);
    CalibrationSystem calibration;
    wxString reason;
    const bool calibrated = calibration.Read(CalibrationSystem::InstalledPath(), reason);
    std::vector<SystemSummary::Item> here;
    if (system)
        here = SystemSummary::Build(*system->GetParser());
    std::vector<SystemSummary::Item> there;
    if (calibrated)
        there = SystemSummary::Build(*calibration.GetParser());
    // The date row goes first on both sides: the run's day, or the calibration's date, each with
    // the unknown text when absent.
    here.insert(here.begin(), {"date", "Date", results.GetCompletionDate().IsValid()
                                                   ? results.GetCompletionDate().Format("%Y-%m-%d")
                                                   : wxString(SystemSummary::kUnknown)});
    there.insert(there.begin(), {"date", "Date", calibrated ? calibration.GetDate() : wxString(SystemSummary::kUnknown)});

    const std::vector<SystemSummary::Row> rows = SystemSummary::SideBySide(here, there);
    // Widths start at the heading texts. The label column fits the widest label; the value column
    // fits the widest flattened value but no more than kSystemColumnWidth.
    size_t labelWidth = wxString("System").length();
    size_t valueWidth = wxString("This system").length();
    for (const SystemSummary::Row& row : rows) {
        labelWidth = std::max(labelWidth, row.label.length());
        valueWidth = std::max(valueWidth, std::min(OneLine(row.first).length(), kSystemColumnWidth));
    }
    // A value too long for its column puts the other system's value on a
    // line of its own, below it.
    auto line = [&](const wxString& label, const wxString& first, const wxString& second) {
        // labelWidth is at least every label's length, so the padding never underflows.
        const wxString head = label + wxString(' ', labelWidth - label.length()) + "  " + first;
        // Only a value longer than the capped column takes this path: if any value reaches 48
        // characters the column is 48, otherwise it fits them all.
        if (first.length() > valueWidth) {
            PrintLine(head);
            // Indents the second value to where its column starts: label, two spaces, first
            // column, two spaces.
            PrintLine(wxString(' ', labelWidth + 2 + valueWidth + 2) + second);
            return;
        }
        // Trim removes the trailing spaces left when the second value is empty.
        PrintLine((head + wxString(' ', valueWidth - first.length()) + "  " + second).Trim());
    };
    PrintLine("");
    line("System", "This system", "Calibration system");
    for (const SystemSummary::Row& row : rows)
        line(row.label, OneLine(row.first), OneLine(row.second));
    if (!system)
        PrintLine("(the results file holds no readable system description)");
    if (!calibrated)
        PrintLine("(calibration system unknown: " + reason + ")");
}

// Prints, in order, the header fields, the scenario table with its notes, the overall rating with
// the run quality, and the system table.
void PrintShow(const wxString& fileName, const ResultsFile& results, bool verified)
{
    ResultsTable table = BuildTable(results);
    for (ScenarioRow& row : table.scenarios)
        row.name = OneLine(row.name);
    PrintLine(wxString::Format("%-17s %s", "File:", ShellWord(OneLine(fileName))));
    PrintLine(wxString::Format("%-17s %s", "Project:", OneLine(results.GetProjectName())));
    PrintLine(wxString::Format("%-17s %s", "Benchmark:", OneLine(results.GetBenchmark())));
    PrintLine(wxString::Format("%-17s %s", "Version:", OneLine(results.GetVersion())));
    PrintLine(wxString::Format("%-17s %s", "Completion date:", DateText(results)));
    PrintLine(wxString::Format("%-17s %s", "Valid:", ValidText(results)));
    PrintLine(wxString::Format("%-17s %s", "Error:", ErrorText(results)));
    PrintLine(wxString::Format("%-17s %s", "Signature:",
                               verified ? "verified" : "UNVERIFIED: the signature does not hold"));
    PrintLine("");

    const RunStatistics statistics(results);
    size_t nameWidth = wxString("Scenario").length();
    // Wide enough for a rating with its interval.
    size_t ratingWidth = 12;
    for (const ScenarioRow& row : table.scenarios) {
        nameWidth = std::max(nameWidth, row.name.length());
        ratingWidth = std::max(ratingWidth, ScenarioRatingText(row, statistics.Find(row.name)).length());
    }
    const auto padded = [](const wxString& text, size_t width) {
        // Right-aligns; text longer than the width is kept whole and pushes the row out.
        return wxString(' ', width > text.length() ? width - text.length() : 0) + text;
    };
    wxString header = "Scenario" + wxString(' ', nameWidth - wxString("Scenario").length());
    for (int iteration : table.iterations)
        header += wxString::Format("  %12s", wxString::Format("Iteration %d", iteration));
    header += "  " + padded("Rating", ratingWidth) + wxString::Format("  %7s  %10s  %10s", "CV", "Min", "Max");
    PrintLine(header);
    for (const ScenarioRow& row : table.scenarios) {
        const RunStatistics::Scenario* spread = statistics.Find(row.name);
        wxString line = row.name + wxString(' ', nameWidth - row.name.length());
        for (int iteration : table.iterations)
            line += wxString::Format("  %12s", ScoreText(ScoreOf(row, iteration), "-")
                                                   + (DisturbedIn(spread, iteration) ? "*" : ""));
        line += "  " + padded(ScenarioRatingText(row, spread), ratingWidth);
        // Variation, minimum and maximum come from the statistics, and each is "-" when the
        // scenario has none.
        line += wxString::Format("  %7s  %10s  %10s", VariationText(spread), ScoreText(spread ? spread->minimum : -1, "-"),
                                 ScoreText(spread ? spread->maximum : -1, "-"));
        if (spread != nullptr && spread->unstable)
            line += "  unstable";
        PrintLine(line);
    }
    PrintStatisticsNotes(statistics);
    // The header is still printed above this note when there are no scenarios.
    if (table.scenarios.empty())
        PrintLine("(no scenario results)");
    PrintLine("");
    PrintLine(wxString::Format("%-17s %s", "Overall rating:", OverallRatingText(statistics.GetOverall())));
    PrintRunQuality(results, table, statistics);
    PrintSystem(results);
}

// A value of the exports as JSON writes it (a number, true or false); empty
// when the run has none, which JSON writes as null and CSV as an empty field.
struct ExportField {
    // Used as the JSON key and as the CSV name field.
    const char* name;
    wxString value;
};

// Empties a value that the run does not have, so both exports write it as absent.
wxString Present(bool present, const wxString& value)
{
    return present ? value : wxString();
}

wxString HalfWidthValue(double halfWidthPercent)
{
    // A negative half-width means no interval could be made.
    return Present(halfWidthPercent >= 0, RunStatistics::HalfWidthText(halfWidthPercent));
}

wxString SecondsValue(double seconds)
{
    // A negative time means no measurement.
    return Present(seconds >= 0, RunStatistics::SecondsText(seconds));
}

wxString BoolValue(bool value)
{
    return value ? "true" : "false";
}

wxString JsonValue(const wxString& value)
{
    // A non-empty value is inserted unquoted, so it must already be a JSON number or boolean.
    return value.empty() ? wxString("null") : value;
}

// The precision target of a run that had one; the iterations made in any run.
std::vector<ExportField> PrecisionFields(const ResultsFile& results)
{
    // The order is fixed and shared by JSON and CSV; without a target only the iteration count is
    // filled, the other three are empty.
    const bool target = results.HasPrecisionTarget();
    return {{"target", Present(target, RunStatistics::TargetText(results.GetPrecisionTarget()))},
            {"maxiterations", Present(target, wxString::Format("%d", results.GetMaxIterations()))},
            {"iterations", wxString::Format("%d", results.GetIterationCount())},
            {"reached", Present(target, BoolValue(results.GetPrecisionReached()))}};
}

std::vector<ExportField> SpeedFields(const RunStatistics::MachineSpeed& speed)
{
    // Change and changed are filled only when the probes were compared, which a non-negative
    // change percentage signals.
    const bool compared = speed.changePercent >= 0;
    return {{"median", SecondsValue(speed.median)},
            {"fastest", SecondsValue(speed.fastest)},
            {"slowest", SecondsValue(speed.slowest)},
            {"change", Present(compared, RunStatistics::ChangeText(speed.changePercent))},
            {"changed", Present(compared, BoolValue(speed.changed))}};
}

// Writes comma-separated key and value pairs without braces; the caller wraps them.
wxString JsonFields(const std::vector<ExportField>& fields)
{
    wxString json;
    for (const ExportField& field : fields)
        json += wxString::Format("%s\"%s\": %s", json.empty() ? "" : ", ", field.name, JsonValue(field.value));
    return json;
}

// The overall rating's interval and the iteration ratings it comes from, the
// precision target and the speed probes.
wxString JsonRunQuality(const ResultsFile& results, const RunStatistics& statistics)
{
    // Ends without a newline or a trailing comma, since it is the last part of the object and
    // PrintJson closes it.
    const RunStatistics::Overall& overall = statistics.GetOverall();
    wxString ratings;
    // Each iteration rating becomes an object; a negative rating is null.
    for (const auto& [number, rating] : results.GetIterationRatings())
        ratings += wxString::Format("%s{\"iteration\": %d, \"rating\": %s}", ratings.empty() ? "" : ", ", number,
                                    JsonScore(rating));
    wxString probes;
    // A probe with a negative time gets null seconds.
    for (const ResultsFile::SpeedProbe& probe : results.GetSpeedProbes())
        probes += wxString::Format("%s{\"after\": %d, \"seconds\": %s}", probes.empty() ? "" : ", ",
                                   probe.afterIteration, JsonValue(SecondsValue(probe.seconds)));
    return "  \"overall\": {\"halfwidth\": " + JsonValue(HalfWidthValue(overall.halfWidthPercent))
           + wxString::Format(", \"n\": %d", static_cast<int>(overall.iterations.size())) + ", \"iterations\": ["
           + ratings + "]},\n" + "  \"precision\": {" + JsonFields(PrecisionFields(results)) + "},\n"
           + "  \"speed\": {\"probes\": [" + probes + "], " + JsonFields(SpeedFields(statistics.GetMachineSpeed()))
           + "}";
}

// Builds the whole document in one string and prints it once. Text values go through JsonString;
// numbers through JsonScore or JsonValue, so a missing one is null.
void PrintJson(const wxString& fileName, const ResultsFile& results, bool verified)
{
    const ResultsTable table = BuildTable(results);
    const RunStatistics statistics(results);
    wxString json = "{\n";
    json += "  \"file\": " + JsonString(fileName) + ",\n";
    json += wxString::Format("  \"verified\": %s,\n", verified ? "true" : "false");
    json += "  \"project\": " + JsonString(results.GetProjectName()) + ",\n";
    json += "  \"benchmark\": " + JsonString(results.GetBenchmark()) + ",\n";
    json += "  \"version\": " + JsonString(results.GetVersion()) + ",\n";
    json += "  \"completiondate\": " + JsonString(DateText(results)) + ",\n";
    json += wxString::Format("  \"valid\": %s,\n", results.GetValid() ? "true" : "false");
    json += wxString::Format("  \"debug\": %s,\n", results.GetDebug() ? "true" : "false");
    json += wxString::Format("  \"iterationcount\": %d,\n", results.GetIterationCount());
    json += wxString::Format("  \"errorcode\": %d,\n", results.GetErrorCode());
    json += "  \"errormessage\": " + JsonString(results.GetErrorMessage()) + ",\n";
    json += "  \"overallrating\": " + JsonScore(results.GetOverallPerformance()) + ",\n";
    json += "  \"scenarios\": [";
    for (size_t s = 0; s < table.scenarios.size(); ++s) {
        const ScenarioRow& row = table.scenarios[s];
        // The first scenario starts on a new line; each later one is preceded by a comma and a new
        // line.
        json += s == 0 ? "\n" : ",\n";
        const RunStatistics::Scenario* spread = statistics.Find(row.name);
        json += "    {\"name\": " + JsonString(row.name) + ", \"version\": " + JsonString(row.version)
                + ", \"group\": " + JsonString(row.group) + ", \"rating\": " + JsonScore(row.rating)
                + ", \"cv\": " + JsonScore(spread ? spread->variationPercent : -1)
                + ", \"min\": " + JsonScore(spread ? spread->minimum : -1)
                + ", \"max\": " + JsonScore(spread ? spread->maximum : -1)
                + ", \"unstable\": " + (spread && spread->unstable ? "true" : "false") + ", \"iterations\": [";
        for (size_t i = 0; i < row.scores.size(); ++i) {
            // Pairs the score at index i with the statistics run at index i by position, not by
            // iteration number; past the end of the runs, othercpu is null and disturbed false.
            const RunStatistics::Iteration* run = spread != nullptr && i < spread->iterations.size()
                                                      ? &spread->iterations[i]
                                                      : nullptr;
            json += wxString::Format("%s{\"iteration\": %d, \"score\": %s, \"othercpu\": %s, \"disturbed\": %s}",
                                     i == 0 ? "" : ", ", row.scores[i].first, JsonScore(row.scores[i].second),
                                     run != nullptr && run->otherCpu >= 0 ? wxString::FromCDouble(run->otherCpu, 1)
                                                                          : wxString("null"),
                                     run != nullptr && run->disturbed ? "true" : "false");
        }
        // The count is the number of scored iterations, 0 when the scenario has no statistics.
        json += "], \"halfwidth\": " + JsonValue(HalfWidthValue(spread ? spread->halfWidthPercent : -1))
                + wxString::Format(", \"n\": %d}", spread ? spread->scored : 0);
    }
    // With no scenarios the array closes on the same line, as "[]".
    json += table.scenarios.empty() ? "],\n" : "\n  ],\n";
    json += JsonRunQuality(results, statistics);
    PrintLine(json + "\n}");
}

// The records that came with the intervals, after every older one: each
// scenario's interval, the overall rating's and the iteration ratings it
// comes from, the precision target and the speed probes; absent values are
// empty.
void PrintCsvRunQuality(const ResultsFile& results, const RunStatistics& statistics)
{
    for (const RunStatistics::Scenario& scenario : statistics.Scenarios()) {
        // The scenario's name goes in the name column; the iteration column stays empty.
        PrintLine(CsvRow({"halfwidth", scenario.name, "", HalfWidthValue(scenario.halfWidthPercent)}));
        PrintLine(CsvRow({"n", scenario.name, "", wxString::Format("%d", scenario.scored)}));
    }
    const RunStatistics::Overall& overall = statistics.GetOverall();
    for (const auto& [number, rating] : results.GetIterationRatings())
        PrintLine(CsvRow({"iterationrating", "", wxString::Format("%d", number), ScoreText(rating, "")}));
    PrintLine(CsvRow({"overallhalfwidth", "", "", HalfWidthValue(overall.halfWidthPercent)}));
    PrintLine(CsvRow({"overalln", "", "", wxString::Format("%d", static_cast<int>(overall.iterations.size()))}));
    // The field name of PrecisionFields is the name column, so each precision value is its own
    // record.
    for (const ExportField& field : PrecisionFields(results))
        PrintLine(CsvRow({"precision", field.name, "", field.value}));
    for (const ResultsFile::SpeedProbe& probe : results.GetSpeedProbes())
        PrintLine(CsvRow({"speedprobe", "", wxString::Format("%d", probe.afterIteration), SecondsValue(probe.seconds)}));
    for (const ExportField& field : SpeedFields(statistics.GetMachineSpeed()))
        PrintLine(CsvRow({"speed", field.name, "", field.value}));
}

// One record per line: the header fields, every iteration score, every
// scenario rating and the overall rating; missing scores are empty.
void PrintCsv(const wxString& fileName, const ResultsFile& results, bool verified)
{
    const ResultsTable table = BuildTable(results);
    PrintLine("record,name,iteration,value");
    // The values are kept as the file gives them, not flattened; multi-line text is left for
    // CsvRow to write.
    const std::pair<const char*, wxString> header[] = {
        {"file", fileName},
        {"verified", verified ? "true" : "false"},
        {"project", results.GetProjectName()},
        {"benchmark", results.GetBenchmark()},
        {"version", results.GetVersion()},
        {"completiondate", DateText(results)},
        {"valid", results.GetValid() ? "true" : "false"},
        {"debug", results.GetDebug() ? "true" : "false"},
        {"iterationcount", wxString::Format("%d", results.GetIterationCount())},
        {"errorcode", wxString::Format("%d", results.GetErrorCode())},
        {"errormessage", results.GetErrorMessage()},
    };
    for (const auto& [name, value] : header)
        PrintLine(CsvRow({"header", name, "", value}));
    for (const ScenarioRow& row : table.scenarios) {
        for (const auto& [iteration, score] : row.scores)
            PrintLine(CsvRow({"score", row.name, wxString::Format("%d", iteration), ScoreText(score, "")}));
    }
    for (const ScenarioRow& row : table.scenarios)
        PrintLine(CsvRow({"rating", row.name, "", ScoreText(row.rating, "")}));
    // The statistics records follow all score and rating records and come before the overall
    // record and the run quality.
    const RunStatistics statistics(results);
    for (const RunStatistics::Scenario& scenario : statistics.Scenarios()) {
        for (const RunStatistics::Iteration& run : scenario.iterations) {
            // A negative share of other work means it was not measured, and no record is written.
            if (run.otherCpu >= 0)
                PrintLine(CsvRow({"othercpu", scenario.name, wxString::Format("%d", run.number),
                                  wxString::FromCDouble(run.otherCpu, 1)}));
        }
        PrintLine(CsvRow({"cv", scenario.name, "", ScoreText(scenario.variationPercent, "")}));
        PrintLine(CsvRow({"min", scenario.name, "", ScoreText(scenario.minimum, "")}));
        PrintLine(CsvRow({"max", scenario.name, "", ScoreText(scenario.maximum, "")}));
        PrintLine(CsvRow({"unstable", scenario.name, "", scenario.unstable ? "true" : "false"}));
        PrintLine(CsvRow({"disturbed", scenario.name, "", scenario.disturbed ? "true" : "false"}));
    }
    PrintLine(CsvRow({"overall", "", "", ScoreText(results.GetOverallPerformance(), "")}));
    PrintCsvRunQuality(results, statistics);
}

// Drawing the charts and the pages measures text, which needs GTK started as a
// GUI program would; GTK is loaded with wx's GUI library, so its entry point is
// looked up rather than built against. False without a display.
bool StartGtk()
{
    // The static makes the lookup and the start happen once per process; a failure is kept and
    // never retried.
    static const bool started = [] {
        using InitCheck = int (*)(int*, char***);
        // Null when GTK has not been loaded into the process, which also gives false.
        const auto initCheck = reinterpret_cast<InitCheck>(dlsym(RTLD_DEFAULT, "gtk_init_check"));
        // gtk_init_check accepts null arguments and returns non-zero when GTK could open a
        // display.
        return initCheck != nullptr && initCheck(nullptr, nullptr) != 0;
    }();
    return started;
}

// The displays the session names, as the person would know them:
// "the Wayland display wayland-0", "the X display :1", both, or empty.
wxString NamedDisplays()
{
    wxString wayland;
    wxString x;
    wxString named;
    // A variable that is set but empty counts as not set.
    if (wxGetEnv("WAYLAND_DISPLAY", &wayland) && !wayland.empty())
        named = "the Wayland display " + wayland;
    if (wxGetEnv("DISPLAY", &x) && !x.empty())
        named += (named.empty() ? "the X display " : " and the X display ") + x;
    return named;
}

// "en", "de" or "zh" as a language id; the system's language without the option.
bool LanguageFor(const VerbArguments& parsed, int& language)
{
    // Without the option the system's language is taken, and that never fails.
    if (!parsed.Has(kLanguageOption)) {
        language = GetUserDefaultUILanguage();
        return true;
    }
    const wxString code = parsed.Option(kLanguageOption);
    // The codes are compared exactly: "EN" or "en-US" is refused.
    if (code == "en")
        language = kLanguageEnglishUs;
    else if (code == "de")
        language = kLanguageGerman;
    else if (code == "zh")
        language = kLanguageChineseSimplified;
    else
        return false;
    return true;
}

} // namespace

// Also the prefix of error messages and the first word of the command run again on a virtual
// display.
wxString ResultsVerb::Name() const { return "results"; }
wxString ResultsVerb::Synopsis() const
{
    return "results show|export FILE [--format F] [--no-verify] | results pdf FILE OUT [--lang en|de|zh] | "
           "results compare FILE|FOLDER... [--format text|csv|json|markdown] [--no-verify]";
}
wxString ResultsVerb::Summary() const
{
    return "show a results file as a table, export it (--format json or csv), print its report as a PDF, or "
           "compare two or more results files (folders: every .fdr file below them) side by side";
}

// Examine with its reason printed under the file's name; the outcome is returned unchanged.
int ResultsVerb::Load(const wxString& fileName, bool noVerify, ResultsFile& results, bool& verified) const
{
    wxString reason;
    const int outcome = Examine(fileName, noVerify, results, verified, reason);
    if (outcome != kExitSuccess)
        PrintError(fileName, reason);
    return outcome;
}

// The checks run in order and the first failure sets reason and returns. verified is set whenever
// the file reads, even with noVerify: an unsigned file with noVerify succeeds with verified false.
int ResultsVerb::Examine(const wxString& fileName, bool noVerify, ResultsFile& results, bool& verified,
                         wxString& reason) const
{
    if (!wxFileName::FileExists(fileName)) {
        reason = "no such file";
        return kExitBadInput;
    }
    // The schema is located before Read, whose failure message speaks of validation against
    // Results.xsd; an empty path means it was found nowhere.
    if (SchemaInstallation::AdoptFor(fileName, "Results.xsd").empty()) {
        reason = "Results.xsd was found neither in BENCHMARK_DIR, nor in an installation around the "
                 "file, nor in this tool's installation";
        return kExitBadInput;
    }
    if (!results.Read(fileName, false)) {
        reason = "not a readable results file (not XML, or not valid against Results.xsd)";
        return kExitBadInput;
    }
    // Checked even when not enforced, so show and the exports can report it.
    verified = results.CheckSignature();
    if (!verified && !noVerify) {
        reason = "the signature does not hold; refusing the file (--no-verify shows it anyway)";
        return kExitCheckFailed;
    }
    return kExitSuccess;
}

int ResultsVerb::Run(const std::vector<wxString>& arguments)
{
    // Both get the arguments with the action word still first and do their own parsing.
    if (!arguments.empty() && arguments.front() == kPdfAction)
        return RunPdf(arguments);
    if (!arguments.empty() && arguments.front() == kCompareAction)
        return RunCompare(arguments);
    // --no-verify is a switch; every other option takes a value.
    std::vector<wxString> rest;
    bool noVerify = false;
    for (const wxString& argument : arguments) {
        if (argument == kNoVerify)
            noVerify = true;
        else
            rest.push_back(argument);
    }
    // format is the only option taking a value; the action and the file are read below as
    // positionals 0 and 1.
    VerbArguments parsed({"format"}, 2);
    wxString error;
    if (!parsed.Parse(rest, error)) {
        PrintError(Name(), error);
        return kExitBadInput;
    }
    const wxString action = parsed.Positional(0);
    const wxString format = parsed.Option("format");
    if (action != "show" && action != "export") {
        PrintError(Name(), wxString::Format("unknown action %s (show or export)", action));
        return kExitBadInput;
    }
    // Any --format is refused with show, even one that export would accept.
    if (action == "show" && parsed.Has("format")) {
        PrintError(Name(), "show takes no --format (use export)");
        return kExitBadInput;
    }
    if (action == "export" && format != "json" && format != "csv") {
        PrintError(Name(), "export needs --format json or --format csv");
        return kExitBadInput;
    }
    const wxString fileName = parsed.Positional(1);
    ResultsFile results;
    bool verified = false;
    // Load has already printed the reason when it fails.
    if (const int loaded = Load(fileName, noVerify, results, verified); loaded != kExitSuccess)
        return loaded;
    if (action == "show")
        PrintShow(fileName, results, verified);
    else if (format == "json")
        PrintJson(fileName, results, verified);
    else
        PrintCsv(fileName, results, verified);
    return kExitSuccess;
}

// The PDF is made only from a file whose signature holds: it is meant to be
// passed on as the run's result.
int ResultsVerb::RunPdf(const std::vector<wxString>& arguments) const
{
    // The positionals are "pdf", the results file and the output path; --no-verify is not known
    // here, since Load is called with verification enforced.
    VerbArguments parsed({kLanguageOption}, 3);
    wxString error;
    if (!parsed.Parse(arguments, error)) {
        PrintError(Name(), error);
        return kExitBadInput;
    }
    // Only a default; LanguageFor always sets it when it succeeds.
    int language = kLanguageEnglishUs;
    if (!LanguageFor(parsed, language)) {
        PrintError(Name(), wxString::Format("unknown language %s (en, de or zh)", parsed.Option(kLanguageOption)));
        return kExitBadInput;
    }
    const wxString fileName = parsed.Positional(1);
    const wxString outputPath = parsed.Positional(2);
    ResultsFile results;
    bool verified = false;
    if (const int loaded = Load(fileName, false, results, verified); loaded != kExitSuccess)
        return loaded;
    // GTK is checked after the file is loaded, so a bad file is reported before any virtual
    // display is started.
    if (!StartGtk())
        return DrawOnAVirtualDisplay(arguments);

    Xml2Document sysinfo;
    // An empty description is not an error; one that does not parse is reported and drawing
    // continues with an empty document.
    if (!results.GetSysInfo().empty() && !sysinfo.ParseText(results.GetSysInfo(), false))
        PrintError(fileName, "the stored system description is not readable; the system table stays empty");
    // The controller is made from the root either way; only a missing parser stops the PDF.
    SysDesController system(sysinfo.GetRoot());
    if (system.GetParser() == nullptr) {
        PrintError(fileName, "no reader for the stored system description");
        return kExitBadInput;
    }
    CalibrationSystem calibration;
    wxString reason;
    if (!calibration.Read(CalibrationSystem::InstalledPath(), reason))
        PrintError(Name(), reason + "; the calibration column reads unknown");
    // A calibration that could not be read is passed as null, which the message above describes as
    // an unknown column.
    const ReportBuilder builder(results, *system.GetParser(), language, wxColour(0xF0, 0xF0, 0xF0),
                                calibration.IsLoaded() ? &calibration : nullptr);
    const wxString markup = ReportPrintMarkup::FromReport(builder.BuildReport(1.0, true));
    // Empty markup is treated as a failure just as a failed write is.
    if (markup.empty() || !PdfExport::Write(markup, results.GetProjectName(), outputPath, language,
                                            results.GetVersion())) {
        PrintError(outputPath, "the PDF could not be written");
        return kExitCheckFailed;
    }
    // Prints the path PdfExport reports for the output, which is the path the person should use.
    PrintLine(ShellWord(PdfExport::PdfPathFor(outputPath)));
    return kExitSuccess;
}

// Without a display the verb runs again on a virtual one, which the person is told about.
int ResultsVerb::DrawOnAVirtualDisplay(const std::vector<wxString>& arguments) const
{
    // When this process already runs on its own virtual display, running again would only repeat
    // the failure, so it stops here.
    if (VirtualDisplay::IsOwn()) {
        PrintError(Name(), "drawing the report needs a display (X11 or Wayland), and the virtual one did not open");
        return kExitCheckFailed;
    }
    const wxString named = NamedDisplays();
    PrintError(Name(), named.empty() ? wxString("no display: drawing the report on a virtual one (xvfb-run)")
                                     : named + " did not open: drawing the report on a virtual one (xvfb-run)");
    // The command is rebuilt as the verb name followed by the original arguments, which still
    // begin with "pdf".
    std::vector<wxString> again = {Name()};
    again.insert(again.end(), arguments.begin(), arguments.end());
    // Any return from RunAgainOnOne counts as failure, and the text it returns is printed as the
    // reason.
    PrintError(Name(), "cannot start a virtual display: " + VirtualDisplay::RunAgainOnOne(again));
    return kExitCheckFailed;
}

// Every results file below the folder, in path order, each once; a file
// stays itself. Links to folders are not walked (a link to ".." or "/" would
// list the same files again or walk the whole disk), and a link to a file
// already listed adds nothing. Hidden files and folders are left out.
bool ResultsVerb::CollectFiles(const wxString& argument, std::vector<wxString>& files) const
{
    // Anything that is not a folder is taken as a file as it stands, even if missing; RunCompare
    // checks existence later.
    if (!wxFileName::DirExists(argument)) {
        files.push_back(argument);
        return true;
    }
    namespace fs = std::filesystem;
    wxArrayString found;
    std::error_code error;
    // Folders that cannot be read are skipped; an error opening the walk ends it with nothing
    // found.
    auto it = fs::recursive_directory_iterator(NativeFileName(argument), fs::directory_options::skip_permission_denied,
                                               error);
    // increment with an error code stops the loop on an error instead of throwing; files found
    // before it are kept.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        std::error_code ignored;
        // A hidden name is skipped, and disable_recursion_pending keeps the walk out of a hidden
        // folder.
        if (path.filename().string().starts_with(".")) {
            it.disable_recursion_pending();
            continue;
        }
        // is_regular_file follows links, so a link to a results file is found, while the walk
        // itself does not enter linked folders.
        if (path.extension() == kResultsExtension && fs::is_regular_file(path, ignored))
            found.push_back(wxString(path.c_str(), *wxConvFileName));
    }
    // Sorting the found paths gives the path order the files are compared in.
    found.Sort();
    std::set<fs::path> targets;
    for (const wxString& file : found) {
        std::error_code ignored;
        // Resolving links lets two paths to one file count once; if that fails the path as found
        // is used.
        fs::path target = fs::weakly_canonical(NativeFileName(file), ignored);
        if (target.empty())
            target = NativeFileName(file);
        if (targets.insert(target).second)
            files.push_back(file);
    }
    // A folder that holds no results file is an error that stops the whole comparison.
    if (targets.empty()) {
        PrintError(argument, "no results files (*.fdr) in this folder");
        return false;
    }
    return true;
}

// Every file is read before anything is printed. A file that is not there is
// bad input and nothing is compared; one that cannot be read, or whose
// signature does not hold (without --no-verify), is left out: the others are
// compared, the left-out ones are named with their reasons, and the exit
// status (1) says that the comparison is not of every file given.
int ResultsVerb::RunCompare(const std::vector<wxString>& arguments) const
{
    // Parsed by hand from index 1, past the word "compare", so options and files may be mixed in
    // any order.
    bool noVerify = false;
    wxString formatName = "text";
    std::vector<wxString> files;
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == kNoVerify) {
            noVerify = true;
        } else if (arguments[i] == "--format") {
            if (i + 1 == arguments.size()) {
                PrintError(Name(), "--format needs a value (text, csv, json or markdown)");
                return kExitBadInput;
            }
            // The next argument is taken as the format whatever it is; FormatFromName checks it
            // after the loop.
            formatName = arguments[++i];
        } else if (arguments[i].StartsWith("--")) {
            PrintError(Name(), wxString::Format("unknown option %s for compare", arguments[i]));
            return kExitBadInput;
        } else if (!CollectFiles(arguments[i], files)) {
            return kExitBadInput;
        }
    }
    ResultsComparison::Format format = ResultsComparison::Format::kText;
    if (!ResultsComparison::FormatFromName(formatName, format)) {
        PrintError(Name(), wxString::Format("unknown format %s (text, csv, json or markdown)", formatName));
        return kExitBadInput;
    }
    // Counted after expansion, so one folder holding two results files is enough.
    if (files.size() < 2) {
        PrintError(Name(), "compare needs two or more results files");
        return kExitBadInput;
    }
    // Existence is checked for every file before any is read, so a missing file stops everything.
    for (const wxString& file : files) {
        if (!wxFileName::FileExists(file)) {
            PrintError(file, "no such file");
            return kExitBadInput;
        }
    }
    ResultsComparison comparison;
    std::vector<std::pair<wxString, wxString>> leftOut;
    for (const wxString& file : files) {
        ResultsFile results;
        bool verified = false;
        wxString reason;
        // Examine rather than Load, so the reasons are gathered and printed together after all
        // files are read.
        if (Examine(file, noVerify, results, verified, reason) == kExitSuccess)
            comparison.Add(file, results, verified);
        else
            leftOut.emplace_back(file, reason);
    }
    for (const auto& [file, reason] : leftOut)
        PrintError(file, reason + " (left out of the comparison)");
    // When every file is left out nothing is rendered.
    if (leftOut.size() == files.size()) {
        PrintError(Name(), "none of the results files could be compared");
        return kExitCheckFailed;
    }
    // The note is appended only for text and markdown; the exit status still says when files were
    // left out.
    PrintLine(comparison.Render(format) + LeftOutNote(leftOut, formatName));
    return leftOut.empty() ? kExitSuccess : kExitCheckFailed;
}

wxString ResultsVerb::LeftOutNote(const std::vector<std::pair<wxString, wxString>>& leftOut, const wxString& format)
{
    // CSV and JSON output get no note; the left-out files appear only in the error output.
    if (leftOut.empty() || (format != "text" && format != "markdown"))
        return wxString();
    const bool markdown = format == "markdown";
    wxString note = markdown ? "\n\n**Left out of the comparison:**\n" : "\n\nLeft out of the comparison:";
    for (const auto& [file, reason] : leftOut)
        note += markdown ? "\n- `" + file + "`: " + reason : "\n  " + file + ": " + reason;
    return note;
}
