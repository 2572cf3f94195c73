/*
 * Builds the results report as HTML by growing an Xml2Document tree. BuildReport creates the html,
 * head and body elements, then appends the title, information, scores, system and two note tables
 * in a fixed order, each builder adding rows to the node it is given. Values from the results file
 * and the system descriptions go through DataElement, so they are shown as plain text. Labels and
 * fixed markup go through Element, so entity references such as "&nbsp;" survive. The builders
 * read m_results, m_statistics, m_system and the optional calibration description, while the
 * Layout made in BuildReport sets table widths and whether charts are sized for PDF.
 */
#include "ReportBuilder.h"

#include "CalibrationSystem.h"
#include "ChartRenderer.h"
#include "PdfDoc.h"
#include "ResultsFile.h"
#include "SystemSummary.h"
#include "parsers/SysDesParse.h"
#include "Xml2Document.h"
#include "Xml2Node.h"
#include "XmlText.h"

#include <algorithm>
#include <utility>

namespace {

using Attributes = std::initializer_list<std::pair<const char*, wxString>>;

// Markup, not text: it is passed only through Element so it stays an entity reference.
constexpr char kNbsp[] = "&nbsp;";
constexpr char kHeadingBackground[] = "#bfbfbf";
constexpr char kThisSystemColour[] = "#0070c0";
constexpr char kCalibrationColour[] = "#c00000";
// The calibration system shows this same rating in every scenario column.
constexpr char kCalibrationRating[] = "1000";
constexpr char kNotAvailable[] = "N/A";
constexpr char kDateFormat[] = "%Y-%m-%d %H:%M:%S";
constexpr char kAsciiEncoding[] = "ASCII";
// This must match the declaration the document writes for the ASCII encoding exactly, or the
// Replace in BuildReport leaves it unchanged.
constexpr char kAsciiDeclaration[] = "<?xml version=\"1.0\" encoding=\"ASCII\"?>";
constexpr char kPlainDeclaration[] = "<?xml version=\"1.0\"?>";

constexpr int kScenarioChartWidth = 500;
constexpr int kOverallChartWidth = 265;
constexpr int kChartHeight = 300;
constexpr int kChartMargin = 60;
// This wider margin, together with the empty second category, keeps a lone scenario's bar narrow.
constexpr int kSingleScenarioChartMargin = 175;

wxString Number(int value)
{
    return wxString::Format("%d", value);
}

void SetAttributes(Xml2Node& element, Attributes attributes)
{
    for (const auto& [name, value] : attributes)
        element.SetAttribute(name, value);
}

// An element whose content is our own markup: entity references such as
// "&nbsp;" stay references.
Xml2Node Element(Xml2Node parent, const char* name, Attributes attributes = {}, const wxString& markup = wxString())
{
    // The content is given as markup, so references in it are kept; attributes are set once the
    // child exists.
    Xml2Node element = parent.AddChild(name, markup);
    SetAttributes(element, attributes);
    return element;
}

// An element holding a value from the results file or the system description,
// shown exactly as it is: nothing in it is taken for a reference.
Xml2Node DataElement(Xml2Node parent, const char* name, Attributes attributes, const wxString& text)
{
    // AddLiteralChild stores the text as literal content, so "&" or "<" in a value appears as
    // written.
    Xml2Node element = parent.AddLiteralChild(name, text);
    SetAttributes(element, attributes);
    return element;
}

// The border is "1" for ordinary tables; AddScoresTable passes "0" when it shows an error line.
Xml2Node FramedTable(Xml2Node parent, int width, const char* border = "1")
{
    return Element(parent, "table",
                   {{"border", border}, {"cellspacing", "0"}, {"cellpadding", "5"}, {"align", "center"},
                    {"width", Number(width)}});
}

// One col element is added per width, in the order given; the widths are those computed by the
// Layout.
void AddColumns(Xml2Node table, std::initializer_list<int> widths)
{
    Xml2Node colgroup = Element(table, "colgroup");
    for (int width : widths)
        Element(colgroup, "col", {{"width", Number(width)}});
}

void AddSpacer(Xml2Node body)
{
    Element(body, "p", {}, kNbsp);
}

// A count of processors or cores; nothing when the description has none.
wxString CountText(int count)
{
    // Zero or a negative count gives an empty string, not "0", so the fact reads as absent.
    return count > 0 ? Number(count) : wxString();
}

// The system-information reader answers with the library's UTF-8 bytes.
wxString ReaderText(const wxString& widened)
{
    return DecodeXmlText(widened);
}

} // namespace

double ReportBuilder::PrintableWidth()
{
    // On US Letter this is 612 - 2 × 28.35 = 555.3 points.
    return PdfDoc::kPageWidth - 2 * PdfDoc::kMargin;
}

// Without calibration, m_calibration is null and m_calibrationDate is empty; later rows show the
// unknown label in both cases. The builder holds references to results and system, so it must not
// outlive them.
ReportBuilder::ReportBuilder(const ResultsFile& results, const SysDesParse& system, int language,
                             const wxColour& background, const CalibrationSystem* calibration)
    : m_results(results),
      m_system(system),
      m_calibration(calibration != nullptr ? calibration->GetParser() : nullptr),
      m_calibrationDate(calibration != nullptr ? calibration->GetDate() : wxString()),
      m_language(language),
      m_labels(ReportLabels::LoadLabels(language)),
      m_statistics(results),
      m_background(background)
{
}

int ReportBuilder::RoundScore(double score)
{
    // This rounds half up for non-negative scores: 749.5 gives 750 and 749.4 gives 749. The cast
    // truncates toward zero, so -1 gives -0.5 and ends as 0.
    return static_cast<int>(score + 0.5);
}

wxString ReportBuilder::ColourText(const wxColour& colour)
{
    // Each channel is written as two upper-case hex digits: red 255, green 128, blue 0 gives
    // "#FF8000".
    return wxString::Format("#%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue());
}

int ReportBuilder::OverallRating() const
{
    return RoundScore(m_results.GetOverallPerformance());
}

bool ReportBuilder::ShowsError() const
{
    // An invalid file or any positive error code replaces the scores with an error line and
    // changes the spacing in BuildReport.
    return !m_results.GetValid() || m_results.GetErrorCode() >= 1;
}

wxArrayString ReportBuilder::ScenarioNames() const
{
    wxArrayString names;
    // Names keep the order in which they first appear among iteration-1 scenario items, each
    // listed only once. A scenario with no iteration-1 item is not listed.
    for (int i = 0; i < m_results.GetResultItemCount(); ++i) {
        const ResultItem* item = m_results.GetResultItem(i);
        if (item != nullptr && item->type == "scenario" && item->iteration == 1 && names.Index(item->name) == wxNOT_FOUND)
            names.Add(item->name);
    }
    return names;
}

wxString ReportBuilder::BuildReport(double widthFactor, bool forPdf) const
{
    Layout layout;
    // With widthFactor 1, widthExact is 555.3 and the truncated width is 555.
    layout.widthExact = PrintableWidth() * widthFactor;
    layout.width = static_cast<int>(layout.widthExact);
    layout.forPdf = forPdf;

    Xml2Document document;
    // Everything beyond ASCII is written as character references, so the text
    // means the same read as bytes or as characters; the declaration then
    // names no encoding.
    document.SetEncoding(kAsciiEncoding);
    Xml2Node html = document.SetRoot(Xml2Node::NewElement("html"));
    AddHead(html);
    Xml2Node body = Element(html, "body", {{"bgcolor", ColourText(m_background)}});
    AddTitleTable(body, layout);
    AddSpacer(body);
    AddInformationTable(body, layout);
    AddSpacer(body);
    Element(body, "br");
    AddScoresTable(body, layout);
    AddSpacer(body);
    Element(body, "br");
    // Without the tall overall rating the scores table is shorter; the breaks
    // keep the system table where it would otherwise be.
    if (!HasOverallRating() || ShowsError()) {
        for (int i = 0; i < 7; ++i)
            Element(body, "br");
    }
    AddSystemTable(body, layout);
    AddSpacer(body);
    AddNoteTable(body, layout, m_labels.disclaimerHeading, {m_labels.disclaimer});
    AddSpacer(body);
    AddNoteTable(body, layout, m_labels.aboutHeading, {m_labels.aboutFirst, m_labels.aboutSecond});
    wxString text = document.ToText(false);
    // The last argument false replaces only the first occurrence, which is the declaration at the
    // start of the text.
    text.Replace(kAsciiDeclaration, kPlainDeclaration, false);
    return text;
}

void ReportBuilder::AddHead(Xml2Node& html) const
{
    Xml2Node head = Element(html, "head");
    // The benchmark name comes from the results file, so it is added as literal text.
    DataElement(head, "title", {}, wxString::Format("Velmora %s Results", m_results.GetBenchmark()));
}

void ReportBuilder::AddTitleTable(Xml2Node& body, const Layout& layout) const
{
    Xml2Node table = Element(body, "table",
                             {{"border", "0"}, {"align", "center"}, {"cellspacing", "0"}, {"cellpadding", "0"},
                              {"width", Number(layout.width)}});
    // The title takes 80 % of the width, and the empty right cell takes the rest.
    AddColumns(table, {layout.Fraction(0.8), layout.Fraction(0.2)});
    Xml2Node row = Element(Element(table, "tbody"), "tr");
    Xml2Node title = Element(row, "td", {{"valign", "bottom"}, {"align", "center"}});
    DataElement(Element(title, "b"), "font", {{"size", "5"}},
                wxString::Format("Velmora %s Results", m_results.GetBenchmark()));
    Element(row, "td", {{"valign", "bottom"}, {"align", "right"}}, kNbsp);
}

void ReportBuilder::AddInformationTable(Xml2Node& body, const Layout& layout) const
{
    Xml2Node table = FramedTable(body, layout.width);
    AddColumns(table, {layout.Fraction(0.25), layout.Fraction(0.75)});
    Xml2Node tbody = Element(table, "tbody");
    // Labels are markup from the language's labels; values are data and go in as literal text.
    const auto addRow = [&tbody](const wxString& label, const wxString& value) {
        Xml2Node row = Element(tbody, "tr");
        Element(row, "td", {}, label);
        DataElement(row, "td", {}, value);
    };
    const wxDateTime& completed = m_results.GetCompletionDate();
    addRow(m_labels.benchmark, m_results.GetBenchmark());
    addRow(m_labels.version, m_results.GetVersion());
    addRow(m_labels.projectName, m_results.GetProjectName());
    // An invalid completion date leaves the value cell empty.
    addRow(m_labels.completionDate, completed.IsValid() ? completed.Format(kDateFormat) : wxString());
    addRow(m_labels.iterations, Number(m_results.GetIterationCount()));
    // The results file keeps only the licence id; its type text is not
    // stored, and a run without a licence has the id 0.
    addRow(m_labels.licenseType,
           m_results.GetLicenseId() == 0 ? m_labels.notApplicable : Number(m_results.GetLicenseId()));
    addRow(m_labels.systemConditioning, m_results.GetSystemConditioning() ? m_labels.yes : m_labels.no);
    addRow(m_labels.processIdleTask, m_results.GetProcessIdleTask() ? m_labels.yes : m_labels.no);
    if (m_results.GetDebug())
        addRow(m_labels.debug, m_labels.debugValue);
}

void ReportBuilder::AddScoresTable(Xml2Node& body, const Layout& layout) const
{
    // An error line stands alone, without the frame's border.
    Xml2Node table = FramedTable(body, layout.width, ShowsError() ? "0" : "1");
    // Validity is tested before the error code, so an invalid file shows the invalid message even
    // if it also carries an error code.
    if (!m_results.GetValid())
        AddErrorLine(table, layout, "Error: Invalid FDR.");
    else if (m_results.GetErrorCode() >= 1)
        AddErrorLine(table, layout,
                     wxString::Format("Error %d: %s", m_results.GetErrorCode(), m_results.GetErrorMessage()));
    else
        AddScores(table, layout);
}

void ReportBuilder::AddErrorLine(Xml2Node& table, const Layout& layout, const wxString& text) const
{
    AddColumns(table, {layout.width});
    Xml2Node cell = Element(Element(table, "tr"), "td");
    DataElement(Element(cell, "b"), "font", {{"size", "3"}, {"color", "red"}}, text);
}

void ReportBuilder::AddScores(Xml2Node& table, const Layout& layout) const
{
    // The table has n + 2 columns: labels, one per scenario, and overall. The scenario columns
    // share 54 %, so with 3 scenarios each gets 18 %. With none, the loop never runs, so 0.54 / n
    // is never evaluated.
    const wxArrayString names = ScenarioNames();
    const int n = static_cast<int>(names.size());
    Xml2Node colgroup = Element(table, "colgroup");
    Element(colgroup, "col", {{"width", Number(layout.Fraction(0.19))}});
    for (int s = 0; s < n; ++s)
        Element(colgroup, "col", {{"width", Number(layout.Fraction(0.54 / n))}});
    Element(colgroup, "col", {{"width", Number(layout.Fraction(0.27))}});
    AddScoreHeadingRow(table);
    AddRatingRow(table);
    AddIterationRows(table);
    AddVariationRow(table);
    AddRunQualityRow(table, n + 2);
    // An empty row spanning every column separates the run notes from the calibration row.
    Element(Element(table, "tr"), "td", {{"colspan", Number(n + 2)}}, kNbsp);
    AddCalibrationRow(table);
    AddChartRow(table, layout);
}

void ReportBuilder::AddScoreHeadingRow(Xml2Node& table) const
{
    Xml2Node row = Element(table, "tr");
    Element(Element(row, "td", {{"align", "left"}, {"bgcolor", kHeadingBackground}}), "b", {}, m_labels.scores);
    for (const wxString& name : ScenarioNames()) {
        Xml2Node font = Element(Element(row, "td", {{"align", "center"}, {"bgcolor", kHeadingBackground}}), "font",
                                {{"size", "3"}});
        const wxString label = m_labels.ScenarioLabel(name);
        if (!label.empty())
            DataElement(font, "b", {}, label);
    }
    Element(Element(row, "td", {{"align", "center"}, {"valign", "center"}, {"bgcolor", kHeadingBackground}}), "b", {},
            "TK 2014" + m_labels.overallRating);
}

namespace {

// The 95 % interval under a rating, where its run gives one.
void AddInterval(Xml2Node cell, double halfWidthPercent, int count)
{
    // An empty suffix means the run gives no interval, and then not even the line break is added.
    const wxString interval = RunStatistics::IntervalSuffix(halfWidthPercent, count);
    if (interval.empty())
        return;
    Element(cell, "br");
    Element(cell, "font", {{"size", "2"}}, interval);
}

} // namespace

void ReportBuilder::AddRatingRow(Xml2Node& table) const
{
    Xml2Node row = Element(table, "tr");
    Element(Element(row, "td", {{"align", "left"}}), "b", {}, m_labels.scenarioRating);
    for (const wxString& name : ScenarioNames()) {
        Xml2Node cell = Element(row, "td", {{"align", "center"}, {"valign", "center"}});
        // Index 0 is read as the scenario's rating; the iteration rows below read 1 up to the
        // iteration count.
        const double rating = m_results.GetScenarioScore(name, 0);
        Element(Element(cell, "font", {{"color", kThisSystemColour}}), "b", {}, Number(RoundScore(rating)));
        const RunStatistics::Scenario* statistics = m_statistics.Find(name);
        // A negative rating, or a scenario without statistics, gets no interval.
        if (rating >= 0 && statistics != nullptr)
            AddInterval(cell, statistics->halfWidthPercent, statistics->scored);
    }
    // The overall cell spans the rating row and one row per iteration, so those iteration rows
    // have no cell of their own in the last column.
    Xml2Node overall = Element(row, "td",
                               {{"align", "center"}, {"valign", "center"},
                                {"rowspan", Number(m_results.GetIterationCount() + 1)}});
    Element(Element(overall, "font", {{"color", kThisSystemColour}, {"size", "7"}}), "b", {},
            HasOverallRating() ? Number(OverallRating()) : wxString(kNotAvailable));
    if (HasOverallRating())
        AddInterval(overall, m_statistics.GetOverall().halfWidthPercent,
                    static_cast<int>(m_statistics.GetOverall().iterations.size()));
}

void ReportBuilder::AddIterationRows(Xml2Node& table) const
{
    const wxArrayString names = ScenarioNames();
    for (int i = 1; i <= m_results.GetIterationCount(); ++i) {
        Xml2Node row = Element(table, "tr");
        // The label is markup, so its "&nbsp;" references stay spaces.
        Element(row, "td", {{"align", "left"}}, wxString::Format("&nbsp;&nbsp;Iteration&nbsp;%d", i));
        for (const wxString& name : names) {
            Xml2Node cell = Element(row, "td", {{"align", "center"}, {"valign", "center"}},
                                    Number(RoundScore(m_results.GetScenarioScore(name, i))));
            const double otherCpu = DisturbedShare(name, i);
            // A negative share means the iteration was not disturbed. The shown share rounds half
            // up, so 12.5 becomes "13%".
            if (otherCpu >= 0)
                DataElement(cell, "font", {{"color", "red"}, {"size", "2"}},
                            wxString::Format(" (%s %d%%)", m_labels.disturbed, static_cast<int>(otherCpu + 0.5)));
        }
    }
}

double ReportBuilder::DisturbedShare(const wxString& scenario, int iteration) const
{
    // This returns -1 when the scenario has no statistics, or when the iteration is missing or was
    // not disturbed. Otherwise it returns that iteration's share of other processor use.
    const RunStatistics::Scenario* statistics = m_statistics.Find(scenario);
    if (statistics == nullptr)
        return -1.0;
    for (const RunStatistics::Iteration& run : statistics->iterations) {
        if (run.number == iteration && run.disturbed)
            return run.otherCpu;
    }
    return -1.0;
}

// The spread of each scenario's scores over the iterations; shown once there
// are two of them.
void ReportBuilder::AddVariationRow(Xml2Node& table) const
{
    if (m_results.GetIterationCount() < 2)
        return;
    Xml2Node row = Element(table, "tr");
    Element(row, "td", {{"align", "left"}}, "&nbsp;&nbsp;" + m_labels.variation);
    for (const wxString& name : ScenarioNames()) {
        const RunStatistics::Scenario* statistics = m_statistics.Find(name);
        Xml2Node cell = Element(row, "td", {{"align", "center"}, {"valign", "center"}});
        // Missing statistics, or a negative variation, show "-" instead of numbers.
        if (statistics == nullptr || statistics->variationPercent < 0) {
            DataElement(cell, "font", {{"size", "2"}}, "-");
            continue;
        }
        // For example, a variation of 4.0 with a minimum of 981.6 and a maximum of 1020.2 reads
        // "4.0% (982-1020)".
        DataElement(cell, "font", {{"size", "2"}},
                    wxString::Format("%s%% (%d-%d)", wxString::FromCDouble(statistics->variationPercent, 1),
                                     RoundScore(statistics->minimum), RoundScore(statistics->maximum)));
        if (statistics->unstable)
            DataElement(cell, "font", {{"color", "red"}, {"size", "2"}}, " " + m_labels.unstable);
    }
    // The overall cell's row span ends at the last iteration row, so this row fills the last
    // column itself.
    Element(row, "td", {}, kNbsp);
}

std::vector<std::pair<wxString, bool>> ReportBuilder::RunQualityNotes() const
{
    // Each note pairs its text with a flag that marks it as a warning, drawn in red. Notes keep
    // this order: single iteration, precision target, speed probes, speed change.
    std::vector<std::pair<wxString, bool>> notes;
    if (m_results.GetIterationCount() < 2)
        notes.emplace_back(m_labels.oneIteration, false);
    if (m_results.HasPrecisionTarget()) {
        const bool reached = m_results.GetPrecisionReached();
        notes.emplace_back(wxString::Format(m_labels.precisionTargetFormat,
                                            RunStatistics::TargetText(m_results.GetPrecisionTarget()),
                                            m_results.GetIterationCount(), m_results.GetMaxIterations(),
                                            reached ? m_labels.targetReached : m_labels.targetNotReached),
                           !reached);
    }
    const RunStatistics::MachineSpeed& speed = m_statistics.GetMachineSpeed();
    if (speed.probes > 0)
        notes.emplace_back(wxString::Format(m_labels.speedProbesFormat, RunStatistics::SecondsText(speed.median),
                                            RunStatistics::SecondsText(speed.fastest),
                                            RunStatistics::SecondsText(speed.slowest)),
                           false);
    if (speed.changed)
        notes.emplace_back(wxString::Format(m_labels.speedChangedFormat, RunStatistics::ChangeText(speed.changePercent)),
                           true);
    return notes;
}

void ReportBuilder::AddRunQualityRow(Xml2Node& table, int columns) const
{
    const std::vector<std::pair<wxString, bool>> notes = RunQualityNotes();
    // Without notes, the row is left out entirely.
    if (notes.empty())
        return;
    Xml2Node cell = Element(Element(table, "tr"), "td", {{"colspan", Number(columns)}, {"align", "left"}});
    for (size_t i = 0; i < notes.size(); ++i) {
        // Notes are separated by line breaks, with none before the first.
        if (i > 0)
            Element(cell, "br");
        const auto& [text, warns] = notes[i];
        if (warns)
            Element(cell, "font", {{"color", "red"}, {"size", "2"}}, text);
        else
            Element(cell, "font", {{"size", "2"}}, text);
    }
}

void ReportBuilder::AddCalibrationRow(Xml2Node& table) const
{
    Xml2Node row = Element(table, "tr");
    Element(Element(Element(row, "td", {{"align", "left"}}), "font", {{"color", kCalibrationColour}}), "b", {},
            m_labels.calibration);
    const auto addRating = [&row](const wxString& text) {
        Xml2Node cell = Element(row, "td", {{"align", "center"}, {"valign", "center"}});
        Element(Element(cell, "font", {{"color", kCalibrationColour}}), "b", {}, text);
    };
    for (size_t s = 0; s < ScenarioNames().size(); ++s)
        addRating(kCalibrationRating);
    // The overall column shows N/A when this report has no overall rating, matching the rating row
    // above.
    addRating(HasOverallRating() ? kCalibrationRating : kNotAvailable);
}

void ReportBuilder::AddChartRow(Xml2Node& table, const Layout& layout) const
{
    wxArrayString names = ScenarioNames();
    const int n = static_cast<int>(names.size());
    std::vector<double> values;
    for (const wxString& name : names)
        values.push_back(RoundScore(m_results.GetScenarioScore(name, 0)));
    // A single bar would fill the whole chart: a second, empty category keeps it narrow.
    if (n == 1) {
        names.Add(wxString());
        // The filler category has the value 0, so it draws no bar.
        values.push_back(0);
    }
    const wxString scenarioChart =
        ChartRenderer::RenderChart(names, values, kScenarioChartWidth, kChartHeight,
                                   n == 1 ? kSingleScenarioChartMargin : kChartMargin, layout.forPdf);

    Xml2Node row = Element(table, "tr");
    Element(row, "td", {}, kNbsp);
    Xml2Node scenarioCell = Element(row, "td", {{"colspan", Number(n)}, {"align", "center"}, {"valign", "center"}});
    Xml2Node scenarioImage = DataElement(scenarioCell, "img", {{"src", scenarioChart}}, wxString());
    // Only the PDF layout gives the picture a fixed display size; otherwise the img has no size
    // attributes.
    if (layout.forPdf)
        SetAttributes(scenarioImage, {{"width", "265"}, {"height", "133"}});
    scenarioImage.SetAttribute("align", "middle");

    Xml2Node overallCell = Element(row, "td", {{"align", "center"}, {"valign", "center"}});
    if (HasOverallRating()) {
        wxArrayString overallNames;
        overallNames.Add("Overall Rating");
        overallNames.Add(wxString());
        const wxString overallChart =
            ChartRenderer::RenderChart(overallNames,
                                       {static_cast<double>(OverallRating()), 0.0}, kOverallChartWidth,
                                       kChartHeight, kChartMargin, layout.forPdf);
        Xml2Node overallImage = DataElement(overallCell, "img", {{"src", overallChart}}, wxString());
        if (layout.forPdf)
            SetAttributes(overallImage, {{"width", "135"}, {"height", "133"}});
    } else {
        // Without an overall rating, an img with no source keeps the column at the chart's PDF
        // size.
        Element(overallCell, "img", {{"width", "135"}, {"height", "133"}});
    }
}

namespace {

// A cell of a system's fact, shown as it is; a fact that system has no entry
// for (a disk only the other system has) leaves the cell blank.
void AddFactCell(Xml2Node row, const wxString& fact)
{
    // An empty fact becomes "&nbsp;", so the cell still has content.
    if (fact.empty())
        Element(row, "td", {{"align", "center"}}, kNbsp);
    else
        DataElement(row, "td", {{"align", "center"}}, fact);
}

// The label is our own markup; both facts are data.
void AddSystemRow(Xml2Node table, const wxString& label, const wxString& value, const wxString& calibration)
{
    Xml2Node row = Element(table, "tr");
    Element(row, "td", {{"align", "left"}}, label);
    AddFactCell(row, value);
    AddFactCell(row, calibration);
}

} // namespace

void ReportBuilder::AddSystemTable(Xml2Node& body, const Layout& layout) const
{
    Xml2Node table = FramedTable(body, layout.width);
    // The label column takes 28 %, and each system takes 36 %.
    AddColumns(table, {layout.Fraction(0.28), layout.Fraction(0.36), layout.Fraction(0.36)});
    Xml2Node heading = Element(table, "tr");
    Element(Element(Element(heading, "td", {{"align", "left"}, {"bgcolor", kHeadingBackground}}), "font"), "b", {},
            m_labels.systemInfo);
    Element(Element(Element(heading, "td", {{"align", "center"}, {"bgcolor", kHeadingBackground}}), "font",
                    {{"color", kThisSystemColour}}),
            "b", {}, m_labels.thisSystem);
    Element(Element(Element(heading, "td", {{"align", "center"}, {"bgcolor", kHeadingBackground}}), "font",
                    {{"color", kCalibrationColour}}),
            "b", {}, m_labels.calibrationSystem);
    AddHardwareRows(table);
    AddDeviceRows(table);
    AddSoftwareRows(table);
    AddLinuxRows(table);
}

wxString ReportBuilder::Shown(const wxString& fact) const
{
    // A fact is decoded from the reader's text, stripped of surrounding whitespace, and then
    // mapped by FactValue to what the cell shows.
    return m_labels.FactValue(ReaderText(fact).Strip(wxString::both));
}

void ReportBuilder::AddFactRow(Xml2Node& table, const wxString& label,
                               const std::function<wxString(const SysDesParse&)>& fact) const
{
    // Without a calibration description, the right cell shows the unknown label as it is, without
    // passing through Shown.
    AddSystemRow(table, label, Shown(fact(m_system)),
                 m_calibration != nullptr ? Shown(fact(*m_calibration)) : m_labels.unknown);
}

void ReportBuilder::AddListRows(
    Xml2Node& table, const std::function<wxArrayString(const SysDesParse&)>& list,
    const std::function<void(Xml2Node&, size_t, const wxString&, const wxString&)>& addRow) const
{
    const wxArrayString here = list(m_system);
    const wxArrayString there = m_calibration != nullptr ? list(*m_calibration) : wxArrayString();
    // The row count is that of the longer list, and the shorter side gets empty cells. For
    // example, 6 entries here and 2 there leave the calibration cells of rows 2 to 5 blank.
    for (size_t i = 0; i < std::max(here.size(), there.size()); ++i)
        addRow(table, i, i < here.size() ? Shown(here[i]) : wxString(),
               m_calibration == nullptr ? m_labels.unknown : i < there.size() ? Shown(there[i]) : wxString());
}

void ReportBuilder::AddHardwareRows(Xml2Node& table) const
{
    const wxDateTime& completed = m_results.GetCompletionDate();
    // This row shows only the day, while the information table shows the full completion time.
    AddSystemRow(table, m_labels.date, completed.IsValid() ? completed.Format("%Y-%m-%d") : m_labels.unknown,
                 m_calibrationDate.empty() ? m_labels.unknown : m_calibrationDate);
    AddFactRow(table, m_labels.bios, [](const SysDesParse& p) { return p.GetBios(); });
    AddFactRow(table, m_labels.motherboard, [](const SysDesParse& p) {
        // Shown strips the joined text, so a missing manufacturer or model leaves no stray space;
        // both missing give an empty fact.
        return p.GetMotherboardManufacturer() + " " + p.GetMotherboardModel();
    });
    AddFactRow(table, m_labels.cpu, [](const SysDesParse& p) { return p.GetCpuName(); });
    AddFactRow(table, m_labels.cpuClock, [](const SysDesParse& p) { return p.GetCpuClock(); });
    AddFactRow(table, m_labels.cores, [](const SysDesParse& p) { return CountText(p.GetCoreCount()); });
    AddFactRow(table, m_labels.logicalProcessors,
               [](const SysDesParse& p) { return CountText(p.GetLogicalProcessorCount()); });
    AddFactRow(table, m_labels.memorySize, [](const SysDesParse& p) { return SystemSummary::MemoryText(p); });
    AddFactRow(table, m_labels.resolution, [](const SysDesParse& p) { return p.GetScreenResolution(); });
}

void ReportBuilder::AddDeviceRows(Xml2Node& table) const
{
    AddListRows(
        table,
        [](const SysDesParse& p) {
            wxArrayString disks;
            p.GetDisks(disks);
            wxArrayString rows;
            // Each disk adds two entries, its name and then its cache policies, so even list
            // indices are disks and odd ones are their policies.
            for (size_t i = 0; i < disks.size(); ++i) {
                const int index = static_cast<int>(i);
                rows.Add(disks[i]);
                rows.Add(wxString::Format("Write caching: %s; Power protected: %s",
                                          p.GetWriteCacheSetting(index), p.GetCachePowerProtected(index)));
            }
            return rows;
        },
        [this](Xml2Node& rows, size_t i, const wxString& here, const wxString& there) {
            // Index 4 is labelled disk 2, and index 5 is that disk's policies line.
            const wxString label = i % 2 == 0 ? m_labels.disk + wxString::Format(" %d", static_cast<int>(i / 2))
                                              : "&nbsp;&nbsp;" + m_labels.policies;
            AddSystemRow(rows, label, here, there);
        });
    AddListRows(
        table,
        [](const SysDesParse& p) {
            wxArrayString adapters;
            p.GetDisplayAdapters(adapters);
            return adapters;
        },
        [this](Xml2Node& rows, size_t i, const wxString& here, const wxString& there) {
            AddSystemRow(rows, m_labels.gpu + wxString::Format(" %d", static_cast<int>(i)), here, there);
        });
    // The calibration machine's network is of no concern to a reader.
    wxArrayString networkNames;
    wxArrayString addresses;
    // Network rows read only this system; their text is decoded but not stripped or passed through
    // FactValue.
    m_system.GetNetworkAdapters(networkNames, addresses);
    for (size_t i = 0; i < networkNames.size(); ++i) {
        AddSystemRow(table, m_labels.network + wxString::Format(" %d", static_cast<int>(i)),
                     ReaderText(networkNames[i]), wxString());
        // When there are fewer addresses than adapter names, the remaining address cells are left
        // blank.
        AddSystemRow(table, "&nbsp;&nbsp;" + m_labels.ip, i < addresses.size() ? ReaderText(addresses[i]) : wxString(),
                     wxString());
    }
}

void ReportBuilder::AddSoftwareRows(Xml2Node& table) const
{
    AddFactRow(table, m_labels.osType, [](const SysDesParse& p) { return p.GetOsName(); });
    AddFactRow(table, m_labels.osVersion, [](const SysDesParse& p) { return p.GetKernelVersion(); });
    AddFactRow(table, m_labels.virtualMemory, [](const SysDesParse& p) { return p.GetVirtualMemory(); });
    AddFactRow(table, m_labels.visualEffects, [](const SysDesParse& p) { return p.GetVisualFxSetting(); });
    AddFactRow(table, "&nbsp;&nbsp;" + m_labels.desktopComposition,
               [](const SysDesParse& p) { return p.GetDesktopComposition(); });
    AddFactRow(table, m_labels.powerPolicy, [](const SysDesParse& p) { return p.GetActivePowerScheme(); });
}

// Shown when either description carries the facts of a Linux machine.
void ReportBuilder::AddLinuxRows(Xml2Node& table) const
{
    // The section is skipped only when neither this system nor the calibration description has
    // Linux facts.
    if (!m_system.HasLinuxFacts() && (m_calibration == nullptr || !m_calibration->HasLinuxFacts()))
        return;
    // Each pair links the fact's element name to its label, and the array's order is the order of
    // the rows.
    const std::pair<const char*, const wxString*> rows[] = {
        {"CpuGovernor", &m_labels.cpuGovernor},
        {"EnergyPerformancePreference", &m_labels.energyPreference},
        {"PowerProfile", &m_labels.powerProfile},
        {"PowerSource", &m_labels.powerSource},
        {"SessionType", &m_labels.sessionType},
        {"Compositor", &m_labels.compositor},
        {"Displays", &m_labels.displays},
        {"TransparentHugePages", &m_labels.transparentHugePages},
        {"Mitigations", &m_labels.mitigations},
    };
    for (const auto& [element, label] : rows) {
        const wxString name = element;
        // The name is copied into the lambda, which reads the same fact from each description.
        AddFactRow(table, *label, [name](const SysDesParse& p) { return p.GetLinuxFact(name); });
    }
}

void ReportBuilder::AddNoteTable(Xml2Node& body, const Layout& layout, const wxString& heading,
                                 const std::vector<wxString>& paragraphs) const
{
    // A heading row comes first, then one row per paragraph; heading and paragraphs are labels and
    // go in as markup.
    Xml2Node tbody = Element(FramedTable(body, layout.width), "tbody");
    Element(Element(Element(tbody, "tr"), "td", {{"align", "center"}, {"bgcolor", kHeadingBackground}}), "b", {},
            heading);
    for (const wxString& paragraph : paragraphs)
        Element(Element(Element(tbody, "tr"), "td", {{"valign", "center"}, {"align", "center"}}), "font",
                {{"size", "2"}}, paragraph);
}
