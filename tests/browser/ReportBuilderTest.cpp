/*
 * Tests ReportBuilder, which turns a ResultsFile, a parsed system description and an optional
 * calibration machine into the XHTML report. It also tests ReportPrintMarkup, which reworks that
 * report for printing. The fixture loads a system-description XML file and fills a ResultsFile
 * with per-iteration scenario scores through Record and the scoring calls. Each test then builds
 * the report and parses it back as XML so that it can be queried by XPath. Tables are addressed by
 * position: table 2 holds the run information, table 3 the scores and charts, and table 4 the
 * system comparison. Each build writes chart pictures, and the tests delete them afterwards.
 */
#include "ReportBuilder.h"
#include "ReportPrintMarkup.h"

#include "CalibrationSystem.h"
#include "SysDesController.h"
#include "TempDir.h"

#include "GtkForTests.h"

#include "ResultsFile.h"
#include "UiLanguage.h"
#include "Xml2Document.h"
#include "Xml2Node.h"
#include "Xml2NodeList.h"
#include "XmlText.h"
#include "parsers/SysDesParse.h"
#include "parsers/SysDesParseFactory.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const wxColour kScreenBackground(0xF0, 0xF0, 0xF0);

// Builds a wxString from a UTF-8 literal; the tests use it for expected texts outside ASCII.
wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

std::string SysinfoFixture()
{
    // When the source-folder environment variable is set and not empty, it locates the fixtures.
    // Otherwise they are found relative to this source file's folder, as recorded at build time.
    const char* source = std::getenv("TARVIK_SOURCE_DIR");
    const std::string folder = source != nullptr && *source != '\0'
                                   ? std::string(source) + "/tests/sysdesc/fixtures/"
                                   : wxFileName(__FILE__).GetPath().ToStdString() + "/../sysdesc/fixtures/";
    return folder + "report-newest.xml";
}

struct Score {
    const char* scenario;
    const char* group;
    int iteration;
    double score;
    // Left at -1 when a test gives no value; the tests that check disturbed iterations pass
    // percentages here.
    double otherCpu = -1.0;
};

// The three groups of the benchmark, all counting towards the overall rating.
class Groups {
public:
    Groups()
    {
        // XX is a fourth group, used for a scenario the builder has no heading for. Every group is
        // marked as counting towards the overall rating.
        for (const char* id : {"OP", "MC", "FA", "XX"}) {
            auto group = std::make_unique<GroupItem>();
            group->id = id;
            group->overall = true;
            // The raw pointer is taken before the unique_ptr is moved into m_owned. m_owned keeps
            // each group alive, and m_refs serves lookups and GroupRefList arguments.
            m_refs.push_back(group.get());
            m_owned.push_back(std::move(group));
        }
    }
    GroupItem* Find(const wxString& id) const
    {
        for (GroupItem* group : m_refs) {
            if (group->id == id)
                return group;
        }
        // An unknown id gives null, which Refs passes on unchanged.
        return nullptr;
    }
    GroupRefList Refs(std::initializer_list<const char*> ids) const
    {
        GroupRefList refs;
        for (const char* id : ids)
            refs.push_back(Find(id));
        return refs;
    }

private:
    GroupItemList m_owned;
    GroupRefList m_refs;
};

void Record(ResultsFile& results, const Groups& groups, std::initializer_list<Score> scores)
{
    // Each score becomes one scenario result of the named group, in the given iteration, in the
    // scripts section. A result that AddResultItem rejects fails the test.
    for (const Score& score : scores) {
        MeasureItem measure;
        measure.type = "scenario";
        measure.inIteration = true;
        measure.section = "scripts";
        measure.group = groups.Find(score.group);
        auto item = std::make_unique<ResultItem>(measure);
        item->iteration = score.iteration;
        item->score = score.score;
        item->otherCpu = score.otherCpu;
        item->name = score.scenario;
        item->version = "1.0";
        ASSERT_TRUE(results.AddResultItem(std::move(item)));
    }
}

// The report read back as a document, with the queries the tests need.
class Report {
public:
    // "&nbsp;" is no XML entity: it reads back as "_".
    explicit Report(const wxString& text) : m_text(text)
    {
        wxString readable = text;
        readable.Replace("&nbsp;", "_");
        // A parse failure is kept in m_parsed, so tests assert Parsed() before they query.
        m_parsed = m_document.ParseText(readable, false);
    }
    bool Parsed() const { return m_parsed; }
    const wxString& Text() const { return m_text; }

    std::vector<wxString> Contents(const wxString& xpath) const
    {
        std::vector<wxString> contents;
        const Xml2NodeList nodes = m_document.SelectNodes(xpath);
        for (const Xml2Node& node : nodes)
            contents.push_back(DecodeXmlText(node.GetContent()));
        return contents;
    }
    std::vector<wxString> Attributes(const wxString& xpath, const wxString& name) const
    {
        std::vector<wxString> values;
        const Xml2NodeList nodes = m_document.SelectNodes(xpath);
        for (const Xml2Node& node : nodes)
            values.push_back(node.GetAttribute(name, "(none)"));
        return values;
    }
    int Count(const wxString& xpath) const { return static_cast<int>(m_document.SelectNodes(xpath).size()); }
    // The cells of the system table row whose label starts with the text.
    std::vector<wxString> SystemRow(const wxString& label) const
    {
        // XPath rows are numbered from 1. The first row whose first cell equals the label is
        // returned, so for a repeated label only the first row is found.
        for (int row = 1; row <= Count("/html/body/table[4]/tr"); ++row) {
            const std::vector<wxString> cells = Contents(wxString::Format("/html/body/table[4]/tr[%d]/td", row));
            if (!cells.empty() && cells[0] == label)
                return cells;
        }
        return {};
    }

private:
    wxString m_text;
    Xml2Document m_document;
    bool m_parsed = false;
};

class ReportBuilderTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(InitialiseGtkForTests()) << "drawing needs an X display (run under xvfb-run)";
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }

    void SetUp() override
    {
        // Each test starts from the fixture machine and a valid run with conditioning on. The
        // project name holds "&" and "<" so that escaping is checked.
        ASSERT_TRUE(m_sysinfo.ParseFile(SysinfoFixture(), false));
        m_parser = SysDesParseFactory::Create(m_sysinfo);
        m_results.SetBenchmark("Tarvik 2014");
        m_results.SetVersion("1.5.1.47");
        m_results.SetProjectName("Lab & <Bench>");
        m_results.SetCompletionDate(wxDateTime(14, wxDateTime::Mar, 2014, 9, 26, 53));
        m_results.SetSystemConditioning(true);
        m_results.SetValid(true);
    }

    // Three scenarios over two iterations; Office Productivity's iterations
    // round up and down.
    void FillThreeScenarios()
    {
        m_results.SetIterationCount(2);
        Record(m_results, m_groups,
               {{"Office Productivity", "OP", 1, 999.5}, {"Media Creation", "MC", 1, 2000},
                {"Data/Financial Analysis", "FA", 1, 1500}, {"Office Productivity", "OP", 2, 999.49},
                {"Media Creation", "MC", 2, 2010}, {"Data/Financial Analysis", "FA", 2, 1500.4}});
        ASSERT_TRUE(m_results.GenerateScenarioScores(m_groups.Refs({"OP", "MC", "FA"})));
        ASSERT_TRUE(m_results.GenerateOverallScore(m_groups.Refs({"OP", "MC", "FA"})));
    }

    // The factor multiplies the printable width. For example, 555.3 × 1.7 = 944.01 gives the 944
    // of the screen tables, and 1.0 gives 555 for print.
    Report Build(int language = kLanguageEnglishUs, double factor = 1.7, bool forPdf = false)
    {
        return Report(ReportBuilder(m_results, *m_parser, language, kScreenBackground, m_calibration.get())
                          .BuildReport(factor, forPdf));
    }

    // The calibration machine: the fixture's machine as a virtual machine
    // (no memory modules listed) of another processor, with Linux facts,
    // written and read back as an installation holds it.
    void UseCalibrationMachine()
    {
        Xml2Document machine;
        ASSERT_TRUE(machine.ParseFile(SysinfoFixture(), false));
        // Removing the Memory page makes the calibration column fall back to the memory the system
        // sees. The CPU name gets "<" and "&" so that escaping is checked in that column too.
        machine.FindNode(R"(/sysinfo/report/hardware/page[@Title="Memory"])").Unlink();
        machine.FindNode(R"(/sysinfo/report/hardware/page[@Title="CPU"]/item/item[@Property="CPU Name"])")
            .SetLiteralAttribute("Value", "Calibration <CPU> & Co 3000");
        // The three facts under LinuxSystem appear in the calibration column's CPU Governor, Power
        // Source and CPU Mitigations rows.
        Xml2Node facts = machine.FindNode("/sysinfo/additional").AddChild("LinuxSystem");
        facts.AddChild("CpuGovernor", "performance");
        facts.AddChild("PowerSource", "AC (no battery)");
        facts.AddChild("Mitigations", "Unknown");
        const SysDesController description(machine.GetRoot());
        wxString error;
        // The description is written to a file and read back, so the report sees only what the
        // file keeps.
        ASSERT_TRUE(CalibrationSystem::Write(m_folder.File("CalibrationSystem.xml"), description, "2026-11-30", error))
            << error;
        EXPECT_EQ(m_folder.Read("CalibrationSystem.xml").find("Network Interface"), std::string::npos)
            << "the calibrating machine's addresses stay out of the file";
        m_calibration = std::make_unique<CalibrationSystem>();
        ASSERT_TRUE(m_calibration->Read(m_folder.File("CalibrationSystem.xml"), error)) << error;
    }

    Groups m_groups;
    ResultsFile m_results;
    Xml2Document m_sysinfo;
    std::unique_ptr<SysDesParse> m_parser;
    TempDir m_folder;
    std::unique_ptr<CalibrationSystem> m_calibration;
};

TEST(ReportBuilderRules, WidthsAndRoundingFollowThePrintablePageWidth)
{
    // The printable width is 555.3 points. Scores round half up, a negative score gives 0, and
    // colours print as upper-case #RRGGBB.
    EXPECT_DOUBLE_EQ(555.3, ReportBuilder::PrintableWidth());
    EXPECT_EQ(1000, ReportBuilder::RoundScore(999.5));
    EXPECT_EQ(999, ReportBuilder::RoundScore(999.49));
    EXPECT_EQ(0, ReportBuilder::RoundScore(-1));
    EXPECT_EQ("#F0F0F0", ReportBuilder::ColourText(wxColour(240, 240, 240)));
    EXPECT_EQ("#0A1B2C", ReportBuilder::ColourText(wxColour(0x0A, 0x1B, 0x2C)));
}

TEST_F(ReportBuilderTest, ScreenReportOfThreeScenariosAndTwoIterations)
{
    FillThreeScenarios();
    const Report report = Build();
    ASSERT_TRUE(report.Parsed()) << report.Text();
    EXPECT_TRUE(report.Text().StartsWith("<?xml version=\"1.0\"?>\n<html><head><title>")) << report.Text();
    // No line of the output starts with a space.
    EXPECT_FALSE(report.Text().Contains("\n ")) << "written without indentation";
    // The non-breaking space stays written as the "&nbsp;" entity in the text.
    EXPECT_TRUE(report.Text().Contains("<td valign=\"bottom\" align=\"right\">&nbsp;</td>"));

    EXPECT_EQ(std::vector<wxString>{"Velmora Tarvik 2014 Results"}, report.Contents("/html/head/title"));
    EXPECT_EQ(std::vector<wxString>{"#F0F0F0"}, report.Attributes("/html/body", "bgcolor"));
    EXPECT_EQ(std::vector<wxString>(6, "944"), report.Attributes("/html/body/table", "width"));
    // The widths are 80 % and 20 % of 944 with the fractions dropped, so 188.8 gives 188. The two
    // columns can therefore add up to one less than the table.
    EXPECT_EQ((std::vector<wxString>{"755", "188"}), report.Attributes("/html/body/table[1]/colgroup/col", "width"));
    EXPECT_EQ((std::vector<wxString>{"236", "708"}), report.Attributes("/html/body/table[2]/colgroup/col", "width"));

    // Information table.
    EXPECT_EQ((std::vector<wxString>{"Project name", "Lab & <Bench>"}),
              report.Contents("/html/body/table[2]/tbody/tr[3]/td"));
    EXPECT_EQ((std::vector<wxString>{"Completion date", "2014-03-14 09:26:53"}),
              report.Contents("/html/body/table[2]/tbody/tr[4]/td"));
    // Words a reader understands, no raw values.
    EXPECT_EQ((std::vector<wxString>{"License type", "Not applicable"}),
              report.Contents("/html/body/table[2]/tbody/tr[6]/td"));
    EXPECT_EQ((std::vector<wxString>{"System conditioning", "Yes"}),
              report.Contents("/html/body/table[2]/tbody/tr[7]/td"));
    EXPECT_EQ((std::vector<wxString>{"Process Idle task", "No"}),
              report.Contents("/html/body/table[2]/tbody/tr[8]/td"));
    EXPECT_EQ(8, report.Count("/html/body/table[2]/tbody/tr")) << "no debug row";

    // Scores table.
    const wxString scores = "/html/body/table[3]";
    EXPECT_EQ(std::vector<wxString>{"1"}, report.Attributes(scores, "border"));
    // The label column gets 19 % and the overall column 27 %. The 54 % scenario share is split
    // evenly over three scenarios, 18 % each, and each width is truncated: 0.18 × 944.01 = 169.92
    // gives 169.
    EXPECT_EQ((std::vector<wxString>{"179", "169", "169", "169", "254"}),
              report.Attributes(scores + "/colgroup/col", "width"));
    // The first heading keeps its two trailing spaces.
    EXPECT_EQ((std::vector<wxString>{"Scores  ", "Office Productivity", "Media Creation", "Data/Financial Analysis",
                                     "TK 2014 Overall Rating"}),
              report.Contents(scores + "/tr[1]/td"));
    const int overall = ReportBuilder::RoundScore(m_results.GetOverallPerformance());
    ASSERT_GT(overall, 0);
    // Each scenario rating combines both iterations. Office Productivity's 999.5 and 999.49 give
    // 999, not 1000.
    EXPECT_EQ((std::vector<wxString>{"Scenario Rating", "999", "2005", "1500", wxString::Format("%d", overall)}),
              report.Contents(scores + "/tr[2]/td//b"));
    // Under each rating its 95 % interval over the two iterations (Student's t of 12.706); the
    // overall one from each iteration's own rating.
    EXPECT_EQ((std::vector<wxString>{U("\u00b1 0.0 % (95 %, n = 2)"), U("\u00b1 3.2 % (95 %, n = 2)"),
                                     U("\u00b1 0.2 % (95 %, n = 2)"), U("\u00b1 1.1 % (95 %, n = 2)")}),
              report.Contents(scores + "/tr[2]/td/font[@size='2']"));
    // The overall cell spans the rating row and both iteration rows, and it prints at font size 7.
    EXPECT_EQ(std::vector<wxString>{"3"}, report.Attributes(scores + "/tr[2]/td[5]", "rowspan"));
    EXPECT_EQ(std::vector<wxString>{"7"}, report.Attributes(scores + "/tr[2]/td[5]/font[b]", "size"));
    // The iteration rows hold each iteration's rounded scores. They have no overall cell, since
    // that cell spans down beside them.
    EXPECT_EQ((std::vector<wxString>{"__Iteration_1", "1000", "2000", "1500"}), report.Contents(scores + "/tr[3]/td"));
    EXPECT_EQ((std::vector<wxString>{"__Iteration_2", "999", "2010", "1500"}), report.Contents(scores + "/tr[4]/td"));
    // The spread over the iterations: variation, then the lowest and highest score.
    EXPECT_EQ((std::vector<wxString>{"__Variation", "0.0% (999-1000)", "0.4% (2000-2010)", "0.0% (1500-1500)", "_"}),
              report.Contents(scores + "/tr[5]/td"));
    // Row 6 is a single cell spanning all five columns.
    EXPECT_EQ(std::vector<wxString>{"5"}, report.Attributes(scores + "/tr[6]/td", "colspan"));
    // The calibration row shows 1000 under each scenario and under the overall rating, every value
    // in #c00000.
    EXPECT_EQ((std::vector<wxString>{"Calibration", "1000", "1000", "1000", "1000"}),
              report.Contents(scores + "/tr[7]/td"));
    EXPECT_EQ(std::vector<wxString>(5, "#c00000"), report.Attributes(scores + "/tr[7]/td/font", "color"));

    // Charts: files on disk, no fixed sizes on screen.
    const std::vector<wxString> charts = report.Attributes(scores + "/tr[8]//img", "src");
    ASSERT_EQ(2u, charts.size());
    for (const wxString& chart : charts) {
        EXPECT_TRUE(wxFileName::FileExists(chart)) << chart;
        wxRemoveFile(chart);
    }
    // On screen the images carry no width attribute.
    EXPECT_EQ(std::vector<wxString>{"(none)"}, report.Attributes(scores + "/tr[8]/td[2]/img", "width"));
    EXPECT_EQ(std::vector<wxString>{"middle"}, report.Attributes(scores + "/tr[8]/td[2]/img", "align"));
    EXPECT_EQ(std::vector<wxString>{"3"}, report.Attributes(scores + "/tr[8]/td[2]", "colspan"));
    EXPECT_EQ(std::vector<wxString>{"(none)"}, report.Attributes(scores + "/tr[8]/td[3]/img", "width"));

    // With an overall rating the body holds two <br>; the N/A and error cases below expect nine.
    EXPECT_EQ(2, report.Count("/html/body/br")) << "no extra breaks with an overall rating";
}

TEST_F(ReportBuilderTest, SystemTableSetsThisSystemBesideTheCalibrationSystem)
{
    FillThreeScenarios();
    UseCalibrationMachine();
    const Report report = Build();
    ASSERT_TRUE(report.Parsed());
    // 28 % for the labels and 36 % for each system column, with the fractions dropped.
    EXPECT_EQ((std::vector<wxString>{"264", "339", "339"}), report.Attributes("/html/body/table[4]/colgroup/col", "width"));
    EXPECT_EQ((std::vector<wxString>{"System Info", "THIS SYSTEM", "CALIBRATION SYSTEM"}),
              report.Contents("/html/body/table[4]/tr[1]/td"));
    EXPECT_EQ((std::vector<wxString>{"#0070c0"}), report.Attributes("/html/body/table[4]/tr[1]/td[2]/font", "color"));
    const std::vector<std::vector<wxString>> rows = {
        {"Date", "2014-03-14", "2026-11-30"},
        {"BIOS", "Example BIOS Co. E1.20 1.20 01/05/2023", "Example BIOS Co. E1.20 1.20 01/05/2023"},
        {"Motherboard type", "Example Notebooks EN-15", "Example Notebooks EN-15"},
        {"CPU", "Example Ryzen 7 5800U with Radeon Graphics", "Calibration <CPU> & Co 3000"},
        // The processor facts "results show" has.
        {"CPU Clock", "1900 MHz", "1900 MHz"},
        {"CPU Cores", "8", "8"},
        {"Logical Processors", "16", "16"},
        // Modules where the firmware lists them, else the memory the system sees.
        {"Memory Size", "16384 MB", "15872 MB"},
        {"Resolution", "1920 x 1080 @ 60 Hz", "1920 x 1080 @ 60 Hz"},
        {"Disk  0", "512 GB EXAMPLE NVME 512", "512 GB EXAMPLE NVME 512"},
        {"__Policies", "Write caching: Enabled; Power protected: Default",
         "Write caching: Enabled; Power protected: Default"},
        {"GPU 0", "Example Renoir Graphics", "Example Renoir Graphics"},
        {"Network 0", "enp1s0", "_"},
        {"Network 1", "wlp2s0", "_"},
        {"OS TYPE", "Debian GNU/Linux 12 (bookworm) x86_64", "Debian GNU/Linux 12 (bookworm) x86_64"},
        {"OS VERSION", "6.1.0-18-amd64", "6.1.0-18-amd64"},
        {"Virtual Memory", "17920 MB Total, 9000 MB Free", "17920 MB Total, 9000 MB Free"},
        {"__Desktop Composition", "Unknown", "Unknown"},
        {"Power Policy", "balanced", "balanced"},
        // Facts of a Linux machine: this system's file has none of them.
        {"CPU Governor", "Unknown", "performance"},
        {"Power Source", "Unknown", "AC (no battery)"},
        {"Compositor", "Unknown", "Unknown"},
        {"CPU Mitigations", "Unknown", "Unknown"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row, report.SystemRow(row[0])) << row[0];
    // A network row's address follows it in a row of its own. The calibration column shows no
    // address, since the written file keeps no network interfaces.
    EXPECT_EQ((std::vector<wxString>{"__IP", "192.168.1.23", "_"}), report.SystemRow("__IP"))
        << "the first address row";
    // There are two address rows in all, and SystemRow finds only the first of them.
    EXPECT_EQ(2, report.Count("/html/body/table[4]/tr[td[1]='__IP']"));
    // None of these strings may appear anywhere in the report text.
    for (const char* windowsOnly : {"HP ProDesk", "Windows 8.1", "i3-4130"})
        EXPECT_FALSE(report.Text().Contains(windowsOnly)) << windowsOnly;
}

TEST_F(ReportBuilderTest, WithoutACalibrationSystemItsColumnReadsUnknownInTheReportsLanguage)
{
    FillThreeScenarios();
    // A virtual machine: no modules, no firmware tables, no display.
    for (const char* page : {"Memory", "BIOS", "Motherboard", "Video"})
        m_sysinfo.FindNode(wxString::Format(R"(/sysinfo/report/hardware/page[@Title="%s"])", page)).Unlink();
    // A new parser is created from the edited document for the builds below.
    m_parser = SysDesParseFactory::Create(m_sysinfo);
    // These are the labels and the word for unknown in each language. With no modules listed,
    // Memory Size shows the 15872 MB that the system sees, and "-1 MB" must never appear.
    const struct {
        int language;
        wxString date;
        wxString memory;
        wxString unknown;
    } cases[] = {
        {kLanguageEnglishUs, "Date", "Memory Size", "Unknown"},
        {kLanguageGerman, "Datum", U("Speichergr\xc3\xb6\xc3\x9f" "e"), "Unbekannt"},
        {kLanguageChineseSimplified, U("日期"), U("内存大小"), U("未知")},
    };
    for (const auto& c : cases) {
        const Report report = Build(c.language);
        ASSERT_TRUE(report.Parsed());
        EXPECT_EQ((std::vector<wxString>{c.date, "2014-03-14", c.unknown}), report.SystemRow(c.date));
        EXPECT_EQ((std::vector<wxString>{c.memory, "15872 MB", c.unknown}), report.SystemRow(c.memory));
        EXPECT_EQ((std::vector<wxString>{"BIOS", c.unknown, c.unknown}), report.SystemRow("BIOS"));
        EXPECT_FALSE(report.Text().Contains("-1 MB"));
        EXPECT_FALSE(report.Text().Contains("HP ProDesk"));
    }
}

TEST_F(ReportBuilderTest, UnstableScenariosAndDisturbedIterationsAreMarked)
{
    // The value 48.6 marks Media Creation's second iteration as disturbed, shown rounded to 49 %.
    // The value 10.0 is at the limit and does not mark the third iteration.
    m_results.SetIterationCount(3);
    Record(m_results, m_groups,
           {{"Office Productivity", "OP", 1, 1000, 2.0}, {"Office Productivity", "OP", 2, 1010, 3.5},
            {"Office Productivity", "OP", 3, 990},
            {"Media Creation", "MC", 1, 1000, 4.0}, {"Media Creation", "MC", 2, 800, 48.6},
            {"Media Creation", "MC", 3, 1000, 10.0}});
    ASSERT_TRUE(m_results.GenerateScenarioScores(m_groups.Refs({"OP", "MC"})));
    const Report report = Build();
    ASSERT_TRUE(report.Parsed()) << report.Text();
    const wxString scores = "/html/body/table[3]";
    EXPECT_EQ((std::vector<wxString>{"__Iteration_2", "1010", "800 (disturbed 49%)"}),
              report.Contents(scores + "/tr[4]/td"));
    EXPECT_EQ((std::vector<wxString>{"__Iteration_3", "990", "1000"}), report.Contents(scores + "/tr[5]/td"))
        << "at the limit an iteration is not disturbed";
    // The scores 1000, 800 and 1000 have a sample standard deviation of 115.5 against a mean of
    // 933.3. That is 12.4 %, which is flagged as unstable in red, while Office Productivity's 1.0
    // % is not flagged.
    EXPECT_EQ((std::vector<wxString>{"__Variation", "1.0% (990-1010)", "12.4% (800-1000) unstable", "_"}),
              report.Contents(scores + "/tr[6]/td"));
    EXPECT_EQ(std::vector<wxString>{"red"}, report.Attributes(scores + "/tr[6]/td[3]/font[2]", "color"));
    const Report german = Build(kLanguageGerman);
    EXPECT_EQ((std::vector<wxString>{"__Iteration_2", "1010", U("800 (gest\xc3\xb6rt 49%)")}),
              german.Contents(scores + "/tr[4]/td"));
    for (const Report* shown : {&report, &german})
        for (const wxString& chart : shown->Attributes("//img[@src]", "src"))
            wxRemoveFile(chart);
}

// A run that aimed at a precision it missed, on a machine that slowed down:
// the intervals stand under the ratings and the notes under the iterations,
// in the report's language, the warnings in red.
TEST_F(ReportBuilderTest, IntervalsAndTheRunsNotesSpeakTheReportsLanguage)
{
    m_results.SetIterationCount(3);
    Record(m_results, m_groups,
           {{"Office Productivity", "OP", 1, 1000}, {"Media Creation", "MC", 1, 4000},
            {"Office Productivity", "OP", 2, 1100}, {"Media Creation", "MC", 2, 4000},
            {"Office Productivity", "OP", 3, 1200}, {"Media Creation", "MC", 3, 4000}});
    ASSERT_TRUE(m_results.GenerateScenarioScores(m_groups.Refs({"OP", "MC"})));
    ASSERT_TRUE(m_results.GenerateOverallScore(m_groups.Refs({"OP", "MC"})));
    // The precision target is ±2 %, at most 3 iterations were allowed, and the target was not
    // reached.
    m_results.SetPrecisionTarget(2);
    m_results.SetMaxIterations(3);
    m_results.SetPrecisionReached(false);
    // The probes give a median of 0.210 s, a fastest of 0.200 s and a slowest of 0.400 s. The
    // slowest is 100 % above the fastest, and the report notes that as a change in machine speed.
    for (const auto& [after, seconds] : {std::pair{0, 0.200}, {1, 0.400}, {2, 0.210}})
        m_results.AddSpeedProbe(after, seconds);
    const struct {
        int language;
        std::vector<wxString> notes;
    } cases[] = {
        {kLanguageEnglishUs,
         {U("Precision target: \u00b1 2 % (95 %); 3 of at most 3 iterations made; precision target not reached"),
          "Machine speed probe: median 0.210 s, fastest 0.200 s, slowest 0.400 s",
          "machine speed changed (100.0 %)"}},
        {kLanguageGerman,
         {U("Genauigkeitsziel: \u00b1 2 % (95 %); 3 von h\xc3\xb6" "chstens 3 Iterationen durchgef\xc3\xbchrt; "
            "Genauigkeitsziel nicht erreicht"),
          "Geschwindigkeitsprobe der Maschine: Median 0.210 s, schnellste 0.200 s, langsamste 0.400 s",
          U("Geschwindigkeit der Maschine hat sich ge\xc3\xa4ndert (100.0 %)")}},
        {kLanguageChineseSimplified,
         {U("精度目标：\u00b1 2 %（95 %）；已完成 3 次迭代（最多 3 次）；未达到精度目标"),
          U("机器速度探测：中位数 0.210 秒，最快 0.200 秒，最慢 0.400 秒"), U("机器速度发生了变化（100.0 %）")}},
    };
    const wxString scores = "/html/body/table[3]";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const Report report = Build(c.language);
        ASSERT_TRUE(report.Parsed()) << report.Text();
        // Office Productivity's 1000, 1100 and 1200 have a standard error of 57.7. Multiplied by
        // Student's t for two degrees of freedom, 4.303, that gives 248.4, which is 22.6 % of
        // 1100.
        EXPECT_EQ((std::vector<wxString>{U("\u00b1 22.6 % (95 %, n = 3)"), U("\u00b1 0.0 % (95 %, n = 3)"),
                                         U("\u00b1 11.3 % (95 %, n = 3)")}),
                  report.Contents(scores + "/tr[2]/td/font[@size='2']"));
        // After the variation row, one cell across the table.
        EXPECT_EQ(std::vector<wxString>{"4"}, report.Attributes(scores + "/tr[7]/td", "colspan"));
        EXPECT_EQ(c.notes, report.Contents(scores + "/tr[7]/td/font"));
        // The first note (target missed) and the third (speed changed) are red; the probe summary
        // has no colour.
        EXPECT_EQ((std::vector<wxString>{"red", "(none)", "red"}),
                  report.Attributes(scores + "/tr[7]/td/font", "color"));
        for (const wxString& chart : report.Attributes("//img[@src]", "src"))
            wxRemoveFile(chart);
    }
}

// One iteration gives no interval: the report invents none and says how to
// get one; a run of two iterations with neither target nor probes has no
// notes at all.
TEST_F(ReportBuilderTest, OneIterationSaysHowToGetAnInterval)
{
    m_results.SetIterationCount(1);
    Record(m_results, m_groups, {{"Office Productivity", "OP", 1, 1000}, {"Media Creation", "MC", 1, 4000}});
    ASSERT_TRUE(m_results.GenerateScenarioScores(m_groups.Refs({"OP", "MC"})));
    ASSERT_TRUE(m_results.GenerateOverallScore(m_groups.Refs({"OP", "MC"})));
    const struct {
        int language;
        wxString note;
    } cases[] = {
        {kLanguageEnglishUs,
         "One iteration gives no confidence interval: run with -i 2 or more, or with --precision PERCENT, to get one."},
        {kLanguageGerman, U("Eine Iteration ergibt kein Konfidenzintervall: F\xc3\xbchren Sie den Test mit -i 2 oder "
                            "mehr oder mit --precision PROZENT aus, um eines zu erhalten.")},
        {kLanguageChineseSimplified,
         U("一次迭代无法给出置信区间：请使用 -i 2 或更多次迭代，或使用 --precision 百分比 运行以获得区间。")},
    };
    const wxString scores = "/html/body/table[3]";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const Report report = Build(c.language);
        ASSERT_TRUE(report.Parsed()) << report.Text();
        // Row 4 follows the single iteration row and holds the note.
        EXPECT_EQ(std::vector<wxString>{c.note}, report.Contents(scores + "/tr[4]/td/font"));
        EXPECT_EQ(0, report.Count(scores + "/tr[2]/td/font[@size='2']")) << "no interval under a rating";
        // No "±" appears anywhere in the body.
        EXPECT_FALSE(report.Contents("/html/body").front().Contains(U("\u00b1")));
        for (const wxString& chart : report.Attributes("//img[@src]", "src"))
            wxRemoveFile(chart);
    }

    FillThreeScenarios();
    const Report twoIterations = Build();
    // Two iterations with neither a target nor probes give no notes row: no spanning cell holds a
    // font element.
    EXPECT_EQ(0, twoIterations.Count(scores + "/tr/td[@colspan]/font")) << "nothing to note";
    for (const wxString& chart : twoIterations.Attributes("//img[@src]", "src"))
        wxRemoveFile(chart);
}

TEST_F(ReportBuilderTest, OverallRatingIsShownRoundedOrAsNotAvailable)
{
    FillThreeScenarios();
    // SetOverallPerformance replaces the generated rating: 999.5 shows as 1000, and 999.49 shows
    // as 999.
    m_results.SetOverallPerformance(999.5);
    EXPECT_EQ(std::vector<wxString>{"1000"}, Build().Contents("/html/body/table[3]/tr[2]/td[5]/font/b"));
    m_results.SetOverallPerformance(999.49);
    EXPECT_EQ(std::vector<wxString>{"999"}, Build().Contents("/html/body/table[3]/tr[2]/td[5]/font/b"));

    // With -1, the rating cell and the calibration cell both read N/A, no overall chart is drawn,
    // and the body holds nine breaks instead of two.
    m_results.SetOverallPerformance(-1);
    const Report report = Build();
    ASSERT_TRUE(report.Parsed());
    EXPECT_EQ(std::vector<wxString>{"N/A"}, report.Contents("/html/body/table[3]/tr[2]/td[5]"))
        << "no interval without a rating";
    EXPECT_EQ(std::vector<wxString>{"N/A"}, report.Contents("/html/body/table[3]/tr[7]/td[5]"));
    // A placeholder of the chart's size, without a picture.
    EXPECT_EQ(std::vector<wxString>{"(none)"}, report.Attributes("/html/body/table[3]/tr[8]/td[3]/img", "src"));
    // The placeholder keeps the overall chart's printed size of 135 by 133.
    EXPECT_EQ(std::vector<wxString>{"135"}, report.Attributes("/html/body/table[3]/tr[8]/td[3]/img", "width"));
    EXPECT_EQ(std::vector<wxString>{"133"}, report.Attributes("/html/body/table[3]/tr[8]/td[3]/img", "height"));
    EXPECT_EQ(9, report.Count("/html/body/br"));
    for (const wxString& chart : report.Attributes("//img[@src]", "src"))
        wxRemoveFile(chart);
}

TEST_F(ReportBuilderTest, MissingScoreShowsZeroAndASingleScenarioGetsTheWholeWidth)
{
    m_results.SetIterationCount(2);
    Record(m_results, m_groups,
           {{"Office Productivity", "OP", 1, 1000}, {"Media Creation", "MC", 1, 1200},
            {"Office Productivity", "OP", 2, 1000}});
    // The result is not checked. Media Creation has no second iteration, and that row shows 0 for
    // it.
    m_results.GenerateScenarioScores(m_groups.Refs({"OP", "MC"}));
    EXPECT_EQ((std::vector<wxString>{"__Iteration_2", "1000", "0"}), Build().Contents("/html/body/table[3]/tr[4]/td"));

    // A second results file, with one scenario and one iteration, is built without a calibration
    // machine.
    ResultsFile single;
    single.SetValid(true);
    single.SetIterationCount(1);
    Record(single, m_groups, {{"Media Creation", "MC", 1, 1200}});
    ASSERT_TRUE(single.GenerateScenarioScores(m_groups.Refs({"MC"})));
    ASSERT_TRUE(single.GenerateOverallScore(m_groups.Refs({"MC"})));
    const Report report(ReportBuilder(single, *m_parser, kLanguageEnglishUs, kScreenBackground, nullptr).BuildReport(1.7, false));
    ASSERT_TRUE(report.Parsed());
    // A single scenario takes the whole 54 % share: 0.54 × 944.01 = 509.8, which gives 509.
    EXPECT_EQ((std::vector<wxString>{"179", "509", "254"}), report.Attributes("/html/body/table[3]/colgroup/col", "width"));
    EXPECT_EQ((std::vector<wxString>{"Scenario Rating", "1200", "1200"}), report.Contents("/html/body/table[3]/tr[2]/td"));
    // The rowspan is the iteration count plus one: 2 here, and 3 for the two-iteration run above.
    EXPECT_EQ(std::vector<wxString>{"2"}, report.Attributes("/html/body/table[3]/tr[2]/td[3]", "rowspan"));
    const std::vector<wxString> charts = report.Attributes("//img[@src]", "src");
    // Both charts must be written, and both must load as PNG images.
    ASSERT_EQ(2u, charts.size());
    for (const wxString& chart : charts) {
        EXPECT_TRUE(wxImage(chart, wxBITMAP_TYPE_PNG).IsOk()) << chart;
        wxRemoveFile(chart);
    }
}

TEST_F(ReportBuilderTest, InvalidOrFailedRunShowsTheErrorInsteadOfScores)
{
    FillThreeScenarios();
    struct Case {
        const char* name;
        bool valid;
        int errorCode;
        wxString message;
        wxString expected;
    };
    // An invalid file shows the generic error even when it carries a code. A valid file with a
    // code shows the code and the message, escaped.
    const Case cases[] = {
        {"invalid file", false, 0, "", "Error: Invalid FDR."},
        {"invalid file with an error", false, 3, "Script failed", "Error: Invalid FDR."},
        {"error code", true, 3, "Script <failed> & stopped", "Error 3: Script <failed> & stopped"},
    };
    for (const Case& c : cases) {
        m_results.SetValid(c.valid);
        m_results.SetErrorCode(c.errorCode);
        m_results.SetErrorMessage(c.message);
        const Report report = Build();
        ASSERT_TRUE(report.Parsed()) << c.name;
        const wxString scores = "/html/body/table[3]";
        // The error replaces the scores with one borderless row over the full width, and no charts
        // are drawn.
        EXPECT_EQ(std::vector<wxString>{"0"}, report.Attributes(scores, "border")) << c.name;
        EXPECT_EQ(std::vector<wxString>{"944"}, report.Attributes(scores + "/colgroup/col", "width")) << c.name;
        EXPECT_EQ(1, report.Count(scores + "/tr")) << c.name;
        EXPECT_EQ(std::vector<wxString>{c.expected}, report.Contents(scores + "/tr/td/b/font")) << c.name;
        EXPECT_EQ(std::vector<wxString>{"red"}, report.Attributes(scores + "/tr/td/b/font", "color")) << c.name;
        EXPECT_EQ(0, report.Count("//img")) << c.name;
        EXPECT_EQ(9, report.Count("/html/body/br")) << c.name;
    }
}

TEST_F(ReportBuilderTest, DebugRunEndsTheInformationTableWithTheDebugRow)
{
    FillThreeScenarios();
    m_results.SetDebug(true);
    const Report report = Build();
    // In a debug run, the debug row is the last row of the information table.
    EXPECT_EQ((std::vector<wxString>{"Debug", "Yes - Results are not valid for publication"}),
              report.Contents("/html/body/table[2]/tbody/tr[last()]/td"));
}

TEST_F(ReportBuilderTest, GermanAndChineseLabels)
{
    m_results.SetIterationCount(1);
    // XX has no known heading. Its heading cell is empty in German and Chinese, yet the English
    // report shows its name.
    Record(m_results, m_groups, {{"Office Productivity", "OP", 1, 1000}, {"Own Scenario", "XX", 1, 900}});
    m_results.GenerateScenarioScores(m_groups.Refs({"OP", "XX"}));
    // The overall rating is set directly, since GenerateOverallScore is not called.
    m_results.SetOverallPerformance(950);

    const Report german = Build(kLanguageGerman);
    ASSERT_TRUE(german.Parsed());
    EXPECT_EQ((std::vector<wxString>{U("Spielst\xc3\xa4nde  "), U("B\xc3\xbcro-Software"), "", "TK 2014 Gesamtbewertung"}),
              german.Contents("/html/body/table[3]/tr[1]/td"));
    EXPECT_EQ(0, german.Count("/html/body/table[3]/tr[1]/td[3]/font/*")) << "an unknown scenario has no heading";
    // With no calibration machine, the calibration column reads "Unbekannt".
    EXPECT_EQ((std::vector<wxString>{"Festplatte  0", "512 GB EXAMPLE NVME 512", "Unbekannt"}),
              german.SystemRow("Festplatte  0"));
    EXPECT_EQ((std::vector<wxString>{"System Anlage", "Ja"}), german.Contents("/html/body/table[2]/tbody/tr[7]/td"));
    // Table 6's first row, in upper case, heads the section on the calibration system.
    EXPECT_EQ(std::vector<wxString>{U("\xc3\x9c" "BER DAS KALIBRIERUNGSSYSTEM")},
              german.Contents("/html/body/table[6]/tbody/tr[1]/td"));

    const Report chinese = Build(kLanguageChineseSimplified);
    ASSERT_TRUE(chinese.Parsed());
    // Written as character references: the text reads the same as bytes or characters.
    for (wxUniChar c : chinese.Text())
        ASSERT_LT(c.GetValue(), 128u);
    EXPECT_EQ((std::vector<wxString>{U("分数 "), U("办公效率"), "", U("TK 2014总体等级")}),
              chinese.Contents("/html/body/table[3]/tr[1]/td"));
    EXPECT_EQ((std::vector<wxString>{U("磁盘 0"), "512 GB EXAMPLE NVME 512", U("未知")}),
              chinese.SystemRow(U("磁盘 0")));
    EXPECT_EQ((std::vector<wxString>{U("系统调节"), U("是")}), chinese.Contents("/html/body/table[2]/tbody/tr[7]/td"));
    EXPECT_EQ((std::vector<wxString>{U("进程空闲任务"), U("否")}), chinese.Contents("/html/body/table[2]/tbody/tr[8]/td"));

    const Report english = Build(kLanguageEnglishUs);
    EXPECT_EQ((std::vector<wxString>{"Scores  ", "Office Productivity", "Own Scenario", "TK 2014 Overall Rating"}),
              english.Contents("/html/body/table[3]/tr[1]/td"));
    for (const Report* report : {&german, &chinese, &english})
        for (const wxString& chart : report->Attributes("//img[@src]", "src"))
            wxRemoveFile(chart);
}

TEST_F(ReportBuilderTest, PrintVariantFixesPictureSizesAndUsesThePageWidth)
{
    FillThreeScenarios();
    const wxString text =
        ReportBuilder(m_results, *m_parser, kLanguageEnglishUs, kScreenBackground, nullptr).BuildReport(1.0, true);
    const Report report(text);
    ASSERT_TRUE(report.Parsed());
    EXPECT_EQ(std::vector<wxString>(6, "555"), report.Attributes("/html/body/table", "width"));
    EXPECT_EQ((std::vector<wxString>{"105", "99", "99", "99", "149"}),
              report.Attributes("/html/body/table[3]/colgroup/col", "width"));
    // The overall chart prints 265 wide and the second chart 135 wide, both 133 high.
    EXPECT_EQ((std::vector<wxString>{"265", "135"}), report.Attributes("/html/body/table[3]/tr[8]//img", "width"));
    EXPECT_EQ((std::vector<wxString>{"133", "133"}), report.Attributes("/html/body/table[3]/tr[8]//img", "height"));

    const wxString markup = ReportPrintMarkup::FromReport(text);
    ASSERT_FALSE(markup.empty());
    for (const char* gone : {"<?xml", "<html>", "</html>", "<head>", "<title>", "<body", "</body>", "&nbsp;",
                             " cellspacing=\"0\"", " size=\"36\"", " size=\"9\"", " size=\"8\""})
        EXPECT_FALSE(markup.Contains(gone)) << gone;
    EXPECT_FALSE(markup.Contains("Velmora Tarvik 2014 Results")) << "the title table goes";
    // The point sizes of print, as the HTML engine's font levels.
    EXPECT_TRUE(markup.Contains("<font color=\"#0070c0\" size=\"7\">")) << "the overall rating prints large";
    EXPECT_TRUE(markup.Contains(" size=\"3\""));
    EXPECT_TRUE(markup.Contains(" size=\"2\""));
    // The non-breaking spaces become plain spaces, so the iteration label keeps its two leading
    // spaces.
    EXPECT_TRUE(markup.Contains("  Iteration 1")) << markup;
    EXPECT_TRUE(markup.Contains("\n")) << "indented for print";
    for (const wxString& chart : report.Attributes("//img[@src]", "src"))
        wxRemoveFile(chart);
}

TEST(ReportPrintMarkupRules, TextEditsAreAppliedInTheirOrder)
{
    // EditSerialisedReport drops the XML declaration, the html and body tags and the cellspacing
    // attribute. It maps font sizes 7 to 2 onto 36, 24, 14, 12, 9 and 8, and turns h5 into h3.
    // PointSizesToFontLevels maps those sizes back and leaves size 1 unchanged.
    EXPECT_EQ("\n<table border=\"1\">\n<font size=\"36\">a</font><font size=\"24\"/><font size=\"14\"/>"
              "<font size=\"12\"/><font size=\"9\"/><font size=\"8\"/><h3>x</h3>\n",
              ReportPrintMarkup::EditSerialisedReport(
                  "<?xml version=\"1.0\"?>\n<html><body bgcolor=\"#F0F0F0\"><table border=\"1\" cellspacing=\"0\">\n"
                  "<font size=\"7\">a</font><font size=\"6\"/><font size=\"5\"/><font size=\"4\"/>"
                  "<font size=\"3\"/><font size=\"2\"/><h5>x</h5></body></html>\n"));
    EXPECT_EQ("<font size=\"7\"/><font size=\"6\"/><font size=\"5\"/><font size=\"4\"/><font size=\"3\"/>"
              "<font size=\"2\"/><font size=\"1\"/>",
              ReportPrintMarkup::PointSizesToFontLevels("<font size=\"36\"/><font size=\"24\"/><font size=\"14\"/>"
                                                        "<font size=\"12\"/><font size=\"9\"/><font size=\"8\"/>"
                                                        "<font size=\"1\"/>"));
    // A theme's own background colour leaves no unmatched body tag behind.
    EXPECT_EQ("<p/>", ReportPrintMarkup::EditSerialisedReport("<body bgcolor=\"#F6F5F4\"><p/></body>"));
    // Text that is not a report gives an empty result.
    EXPECT_TRUE(ReportPrintMarkup::FromReport("not a report").empty());
}

} // namespace
