/*
 * Builds a side-by-side comparison of results files. Add turns each file into a Column holding its
 * identity facts, a Rating per scenario taken from ScenarioRatings and RunStatistics, and the
 * overall rating; verdicts against the first column are fixed at that moment. m_scenarios gathers
 * scenario names in the order they are first met. Render dispatches on the format: text and
 * Markdown both lay out the shared Grid, while CSV and JSON write one record per column and rating
 * directly. Ratios and verdicts refer to the first column added, so the order of the Add calls
 * decides the reference.
 */
#include "ResultsComparison.h"

#include "ResultsFile.h"
#include "RunStatistics.h"
#include "SysDesController.h"
#include "ToolOutput.h"
#include "WordWrap.h"
#include "Xml2Document.h"
#include "XmlText.h"

#include <algorithm>
#include <cmath>

namespace {

// Year first with zero padding, so completion dates also sort correctly as text.
constexpr char kDateFormat[] = "%Y-%m-%d %H:%M:%S";
constexpr char kOverallLabel[] = "Overall rating";
constexpr char kUnknown[] = "unknown";

// FromCDouble always writes a dot as the decimal point, whatever the locale, so CSV and JSON
// numbers stay machine-readable.
wxString Number(double value, int decimals)
{
    return wxString::FromCDouble(value, decimals);
}

// A value that may be missing (negative): its text, or what stands for none.
wxString NumberOrNone(double value, int decimals, const wxString& none)
{
    return value < 0 ? none : Number(value, decimals);
}

wxString MarkdownCell(const wxString& text)
{
    // Backslashes are doubled before pipes are escaped; in the other order, the backslash added
    // before each pipe would be doubled as well. For example, "a|b" becomes "a\|b".
    wxString cell = OneLine(text);
    cell.Replace("\\", "\\\\");
    cell.Replace("|", "\\|");
    return cell;
}

} // namespace

bool ResultsComparison::FormatFromName(const wxString& name, Format& format)
{
    // Matching is exact and case-sensitive: "CSV" is rejected, and format is left untouched on
    // failure.
    const std::pair<const char*, Format> names[] = {
        {"text", Format::kText}, {"csv", Format::kCsv}, {"json", Format::kJson}, {"markdown", Format::kMarkdown}};
    for (const auto& [known, value] : names) {
        if (name == known) {
            format = value;
            return true;
        }
    }
    return false;
}

void ResultsComparison::Add(const wxString& fileName, const ResultsFile& results, bool verified)
{
    Column column;
    column.file = fileName;
    column.project = results.GetProjectName();
    column.processor = ProcessorOf(results);
    // An invalid completion date leaves the cell empty instead of formatting a meaningless time.
    column.completed = results.GetCompletionDate().IsValid() ? results.GetCompletionDate().Format(kDateFormat)
                                                             : wxString();
    column.verified = verified;
    column.valid = results.GetValid();
    column.debug = results.GetDebug();
    column.errorCode = results.GetErrorCode();
    column.errorMessage = results.GetErrorMessage();
    // One RunStatistics per file feeds both the per-scenario spreads and the overall interval and
    // values.
    const RunStatistics statistics(results);
    // This also appends unseen names to m_scenarios, so a later file can add rows the earlier
    // files lack; those earlier columns then show no rating there.
    column.scenarios = ScenarioRatings(results, statistics, m_scenarios);
    column.overall.value = results.GetOverallPerformance();
    column.overall.halfWidth = statistics.GetOverall().halfWidthPercent;
    column.overall.values = statistics.GetOverall().iterations;
    column.speed = statistics.GetMachineSpeed();
    // The first column keeps kUnknown verdicts. For a scenario the first file lacks, RatingOf
    // returns the empty rating (value -1), so VerdictOf yields kUnknown.
    if (!m_columns.empty()) {
        const Column& first = m_columns.front();
        for (auto& [name, rating] : column.scenarios)
            rating.verdict = VerdictOf(rating, RatingOf(first, name));
        column.overall.verdict = VerdictOf(column.overall, first.overall);
    }
    m_columns.push_back(std::move(column));
}

RunStatistics::Verdict ResultsComparison::VerdictOf(const Rating& rating, const Rating& reference)
{
    // A missing value on either side means no verdict, even when both sides have iteration values.
    if (RatioOf(rating, reference) < 0)
        return RunStatistics::Verdict::kUnknown;
    return RunStatistics::Compare(reference.values, rating.values);
}

wxString ResultsComparison::VerdictText(RunStatistics::Verdict verdict)
{
    switch (verdict) {
    case RunStatistics::Verdict::kWithinNoise:
        return "within noise";
    case RunStatistics::Verdict::kSignificant:
        return "significant";
    case RunStatistics::Verdict::kUnknown:
        // kUnknown maps to the empty string, which callers treat as no verdict: the text cell
        // omits it, CSV leaves the field empty and JSON writes null.
        break;
    }
    return wxString();
}

// The processor as the stored system description names it.
wxString ResultsComparison::ProcessorOf(const ResultsFile& results)
{
    Xml2Document sysinfo;
    // An empty or unparsable system description, or one the controller yields no parser for, gives
    // "unknown".
    if (results.GetSysInfo().empty() || !sysinfo.ParseText(results.GetSysInfo(), false))
        return kUnknown;
    const SysDesController system(sysinfo.GetRoot());
    if (system.GetParser() == nullptr)
        return kUnknown;
    // The CPU name is decoded from XML text and trimmed on both sides; a name left blank also
    // becomes "unknown".
    const wxString name = DecodeXmlText(system.GetParser()->GetCpuName()).Strip(wxString::both);
    return name.empty() ? wxString(kUnknown) : name;
}

// Each scenario's rating with the spread of its iteration scores and its
// interval; scenarios not yet in the order are appended to it.
std::map<wxString, ResultsComparison::Rating> ResultsComparison::ScenarioRatings(const ResultsFile& results,
                                                                                 const RunStatistics& statistics,
                                                                                 std::vector<wxString>& order)
{
    std::map<wxString, Rating> ratings;
    const auto note = [&](const wxString& name) {
        if (std::find(order.begin(), order.end(), name) == order.end())
            order.push_back(name);
    };
    // Result items only register a scenario and leave its value at -1; the overall items below
    // supply the score. A scenario found only among the result items therefore shows "-" as its
    // rating.
    for (int i = 0; i < results.GetResultItemCount(); ++i) {
        const ResultItem* item = results.GetResultItem(i);
        if (item == nullptr || item->type != "scenario")
            continue;
        note(item->name);
        ratings[item->name];
    }
    for (int i = 0; i < results.GetOverallItemCount(); ++i) {
        const ResultItem* item = results.GetOverallItem(i);
        if (item == nullptr || item->type != "scenario")
            continue;
        note(item->name);
        // If several overall items share a name, the last one's score wins.
        ratings[item->name].value = item->score;
    }
    // Statistics are looked up only for scenarios this file names; a name RunStatistics does not
    // know keeps spread and half-width at -1 and no values.
    for (auto& [name, rating] : ratings) {
        if (const RunStatistics::Scenario* spread = statistics.Find(name)) {
            rating.spread = spread->variationPercent;
            rating.unstable = spread->unstable;
            rating.disturbed = spread->disturbed;
            rating.halfWidth = spread->halfWidthPercent;
            for (const RunStatistics::Iteration& iteration : spread->iterations) {
                // Negative iteration scores are left out, so n and the Welch test count only
                // scored iterations.
                if (iteration.score >= 0)
                    rating.values.push_back(iteration.score);
            }
        }
    }
    return ratings;
}

const ResultsComparison::Rating& ResultsComparison::RatingOf(const Column& column, const wxString& scenario) const
{
    // A function-local static with default fields (value -1) stands for a scenario the column
    // lacks; a reference to it stays valid for the rest of the program.
    static const Rating none;
    const auto found = column.scenarios.find(scenario);
    return found == column.scenarios.end() ? none : found->second;
}

double ResultsComparison::RatioOf(const Rating& rating, const Rating& reference)
{
    // Division needs a strictly positive reference; for example, 1210 over 1100 gives 1.10, and a
    // reference of 0 gives -1 instead of a division by zero.
    if (rating.value < 0 || reference.value <= 0)
        return -1.0;
    return rating.value / reference.value;
}

wxString ResultsComparison::StatusOf(const Column& column)
{
    // A nonzero error code takes precedence over the valid flag; the debug note is appended in
    // either case.
    const wxString status = column.errorCode != 0
                                ? wxString::Format("error %d: %s", column.errorCode, OneLine(column.errorMessage))
                                : wxString(column.valid ? "complete" : "incomplete");
    return column.debug ? status + DebugRunNote() : status;
}

// A debug run skips reboots and checks: its ratings are for looking at, not
// for publishing.
wxString ResultsComparison::DebugRunNote()
{
    return ", debug run: not valid for publication";
}

wxString ResultsComparison::Render(Format format) const
{
    // With no columns every format is empty, which also keeps the formatters' m_columns.front()
    // from running on an empty vector.
    if (m_columns.empty())
        return wxString();
    switch (format) {
    case Format::kCsv:
        return ToCsv();
    case Format::kJson:
        return ToJson();
    case Format::kMarkdown:
        return ToMarkdown();
    // kText, and any value outside the enum, falls through to the plain-text table.
    case Format::kText:
        break;
    }
    return ToText();
}

// "1210.00 ± 1.8 % (95 %, n = 3) x1.10 significant cv 9.1%": the rating with
// its interval, its ratio to the first column with the verdict on it, and its
// spread.
wxString ResultsComparison::RatingCell(const Rating& rating, const Rating& reference) const
{
    // A missing rating shows "-" alone, with no interval, ratio or verdict.
    if (rating.value < 0)
        return "-";
    // The count passed is the number of scored iterations, which IntervalText shows as n.
    wxString cell = RunStatistics::IntervalText(rating.value, rating.halfWidth, static_cast<int>(rating.values.size()));
    if (const double ratio = RatioOf(rating, reference); ratio >= 0)
        cell += " x" + Number(ratio, 2);
    if (const wxString verdict = VerdictText(rating.verdict); !verdict.empty())
        cell += " " + verdict;
    if (rating.spread >= 0)
        cell += " cv " + Number(rating.spread, 1) + "%";
    if (rating.unstable)
        cell += " unstable";
    if (rating.disturbed)
        cell += " disturbed";
    return cell;
}

// "0.215 s (median of 4)": the typical time of the run's machine-speed
// probes; a slower machine that day shows here.
wxString ResultsComparison::SpeedCell(const Column& column)
{
    const RunStatistics::MachineSpeed& speed = column.speed;
    // No probes gives "-"; a single probe is named as such instead of "median of 1".
    if (speed.probes == 0)
        return "-";
    wxString cell = RunStatistics::SecondsText(speed.median)
                    + (speed.probes == 1 ? wxString(" s (one probe)")
                                         : wxString::Format(" s (median of %d)", speed.probes));
    if (speed.changed)
        cell += ", machine speed changed (" + RunStatistics::ChangeText(speed.changePercent) + " %)";
    return cell;
}

std::vector<std::vector<wxString>> ResultsComparison::Grid() const
{
    std::vector<std::vector<wxString>> grid;
    // Each row is its label followed by one cell per column in Add order; OneLine keeps every cell
    // on one line so the table rows stay intact.
    const auto addRow = [&](const wxString& label, const auto& cellOf) {
        std::vector<wxString> row{label};
        for (const Column& column : m_columns)
            row.push_back(OneLine(cellOf(column)));
        grid.push_back(std::move(row));
    };
    int number = 0;
    // The header numbers the columns from #1, which the legend's "ratio to #1" refers to; number
    // is captured by reference and incremented once per column.
    addRow("", [&](const Column&) { return wxString::Format("#%d", ++number); });
    addRow("File", [](const Column& c) { return c.file; });
    addRow("Project", [](const Column& c) { return c.project; });
    addRow("Processor", [](const Column& c) { return c.processor; });
    addRow("Completed", [](const Column& c) { return c.completed; });
    addRow("Signature", [](const Column& c) { return wxString(c.verified ? "verified" : "UNVERIFIED"); });
    addRow("Run", [](const Column& c) { return StatusOf(c); });
    addRow("Speed probe", [](const Column& c) { return SpeedCell(c); });
    const Column& first = m_columns.front();
    // The scenario rows follow m_scenarios, so each scenario any file had gets a row, in the order
    // it was first met.
    for (const wxString& scenario : m_scenarios) {
        addRow(OneLine(scenario), [&](const Column& c) {
            return RatingCell(RatingOf(c, scenario), RatingOf(first, scenario));
        });
    }
    addRow(kOverallLabel, [&](const Column& c) { return RatingCell(c.overall, first.overall); });
    return grid;
}

wxString ResultsComparison::ToText() const
{
    // Widths as the terminal shows the cells, so that columns line up also
    // where the locale's stand-ins are longer than the signs they stand for.
    const std::vector<std::vector<wxString>> grid = Grid();
    std::vector<std::vector<size_t>> cellWidths;
    // Every row has the same number of cells (its label plus one per column), so the header row's
    // size fits all rows.
    std::vector<size_t> widths(grid.front().size(), 0);
    for (const auto& row : grid) {
        std::vector<size_t>& rowWidths = cellWidths.emplace_back();
        for (size_t i = 0; i < row.size(); ++i) {
            rowWidths.push_back(ShownWidth(row[i]));
            widths[i] = std::max(widths[i], rowWidths[i]);
        }
    }
    wxString text;
    for (size_t r = 0; r < grid.size(); ++r) {
        wxString line;
        for (size_t i = 0; i < grid[r].size(); ++i)
            line += (i == 0 ? "" : "  ") + grid[r][i] + wxString(' ', widths[i] - cellWidths[r][i]);
        // Trailing padding is stripped, so the last column leaves no spaces at line ends.
        text += line.Strip(wxString::trailing) + "\n";
    }
    text += "\n";
    for (const wxString& paragraph : Legend())
        text += WrapWords(paragraph, kTerminalLineWidth, 0, 0);
    text.RemoveLast();
    return text;
}

// What the marks of the text table mean, a paragraph each.
std::vector<wxString> ResultsComparison::Legend()
{
    // The thresholds are read from the RunStatistics and ResultItem constants, so the legend
    // states whatever values those constants hold.
    return {
        wxString::FromUTF8(
            "Ratings: \u00b1 N.N % (95 %, n = N) is the 95 % confidence interval of the rating over its n "
            "iterations; xN.NN is the ratio to #1 with a verdict from Welch's t-test (5 %) over the iterations' "
            "values: significant when it tells the two runs apart, otherwise the difference lies within the noise "
            "of the runs (no verdict where either run has one iteration)."),
        "cv N.N% is the spread of the iteration scores; unstable: a spread above "
            + Number(RunStatistics::kUnstablePercent, 0) + "%; disturbed: other work took more than "
            + Number(ResultItem::kDisturbedPercent, 0) + "% of the machine in an iteration.",
        "Speed probe: the median time of the run's machine-speed probes (a slower machine takes longer); the "
        "machine's speed changed when its probes lie more than "
            + Number(RunStatistics::kSpeedChangePercent, 0) + " % apart.",
    };
}

wxString ResultsComparison::ToMarkdown() const
{
    const std::vector<std::vector<wxString>> grid = Grid();
    wxString text;
    for (size_t r = 0; r < grid.size(); ++r) {
        wxString line = "|";
        for (const wxString& cell : grid[r])
            line += " " + MarkdownCell(cell) + " |";
        text += line + "\n";
        // The Markdown delimiter row follows the header: the label column uses "---" and each
        // file's column "---:", so the numbers are right-aligned.
        if (r == 0) {
            line = "|";
            for (size_t i = 0; i < grid[r].size(); ++i)
                line += i == 0 ? " --- |" : " ---: |";
            text += line + "\n";
        }
    }
    // The final '\n' is dropped, so lines are separated, not terminated, by '\n', as Render
    // promises.
    return text.RemoveLast();
}

// One record per file and row: every scenario and the overall rating.
wxString ResultsComparison::ToCsv() const
{
    // 19 fields; the values in record below appear in the same order.
    wxString text = "file,project,processor,completiondate,verified,valid,errorcode,kind,name,rating,ratio,spread,"
                    "halfwidth,n,verdict,probemedian,probes,speedchange,speedchanged\n";
    const Column& first = m_columns.front();
    // A missing value (negative) becomes an empty field rather than "-1".
    const auto optional = [](double value, int decimals) { return NumberOrNone(value, decimals, wxString()); };
    for (const Column& column : m_columns) {
        // record captures the current column by reference, so the file's identity and
        // machine-speed fields repeat on every one of its records. speedchanged stays empty when
        // no change percentage exists.
        const auto record = [&](const wxString& kind, const wxString& name, const Rating& rating,
                                const Rating& reference) {
            text += CsvRow({column.file, column.project, column.processor, column.completed,
                            column.verified ? "true" : "false", column.valid ? "true" : "false",
                            wxString::Format("%d", column.errorCode), kind, name, optional(rating.value, 2),
                            optional(RatioOf(rating, reference), 3), optional(rating.spread, 1),
                            optional(rating.halfWidth, 1), wxString::Format("%d", static_cast<int>(rating.values.size())),
                            VerdictText(rating.verdict), optional(column.speed.median, 3),
                            wxString::Format("%d", column.speed.probes), optional(column.speed.changePercent, 1),
                            column.speed.changePercent < 0 ? "" : column.speed.changed ? "true" : "false"})
                    + "\n";
        };
        for (const wxString& scenario : m_scenarios)
            record("scenario", scenario, RatingOf(column, scenario), RatingOf(first, scenario));
        // The overall record comes last for each file and has an empty name.
        record("overall", "", column.overall, first.overall);
    }
    return text.RemoveLast();
}

wxString ResultsComparison::JsonRating(const Rating& rating, const Rating& reference) const
{
    // A missing value becomes JSON null, so consumers see no number rather than -1.
    const auto number = [](double value, int decimals) { return NumberOrNone(value, decimals, "null"); };
    const wxString verdict = VerdictText(rating.verdict);
    return "\"rating\": " + number(rating.value, 2) + ", \"ratio\": " + number(RatioOf(rating, reference), 3)
           + ", \"spread\": " + number(rating.spread, 1) + ", \"halfwidth\": " + number(rating.halfWidth, 1)
           + wxString::Format(", \"n\": %d, \"verdict\": ", static_cast<int>(rating.values.size()))
           + (verdict.empty() ? wxString("null") : JsonString(verdict));
}

wxString ResultsComparison::JsonSpeed(const RunStatistics::MachineSpeed& speed)
{
    const auto number = [](double value, int decimals) { return NumberOrNone(value, decimals, "null"); };
    return "{\"median\": " + number(speed.median, 3) + wxString::Format(", \"probes\": %d", speed.probes)
           + ", \"change\": " + number(speed.changePercent, 1) + ", \"changed\": "
           + (speed.changePercent < 0 ? "null" : speed.changed ? "true" : "false") + "}";
}

wxString ResultsComparison::ToJson() const
{
    // The JSON is assembled by hand with fixed indentation: strings go through JsonString, while
    // numbers and literals are spliced in as text.
    wxString json = "{\n  \"scenarios\": [";
    for (size_t s = 0; s < m_scenarios.size(); ++s)
        json += (s == 0 ? "" : ", ") + JsonString(m_scenarios[s]);
    json += "],\n  \"results\": [";
    const Column& first = m_columns.front();
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const Column& column = m_columns[c];
        // Separators go before every element after the first, so no trailing commas appear.
        json += c == 0 ? "\n" : ",\n";
        json += "    {\"file\": " + JsonString(column.file) + ", \"project\": " + JsonString(column.project)
                + ", \"processor\": " + JsonString(column.processor)
                + ", \"completiondate\": " + JsonString(column.completed)
                + wxString::Format(", \"verified\": %s, \"valid\": %s, \"errorcode\": %d",
                                   column.verified ? "true" : "false", column.valid ? "true" : "false",
                                   column.errorCode)
                + ", \"errormessage\": " + JsonString(column.errorMessage) + ",\n";
        json += "     \"overall\": {" + JsonRating(column.overall, first.overall) + "},\n";
        json += "     \"scenarios\": [";
        for (size_t s = 0; s < m_scenarios.size(); ++s) {
            json += s == 0 ? "\n" : ",\n";
            json += "       {\"name\": " + JsonString(m_scenarios[s]) + ", "
                    + JsonRating(RatingOf(column, m_scenarios[s]), RatingOf(first, m_scenarios[s])) + "}";
        }
        // An empty scenario list closes on the same line as its opening bracket.
        json += m_scenarios.empty() ? "]" : "\n     ]";
        json += ",\n     \"speed\": " + JsonSpeed(column.speed) + "}";
    }
    json += "\n  ]\n}";
    return json;
}
