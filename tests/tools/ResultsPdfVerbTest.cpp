/*
 * Drives the real tool's "results pdf" verb on a signed results file made in a temporary
 * installation, and reads the PDF back with pdftotext. The fixture copies the results schema and
 * the shipped calibration machine description into that installation and points BENCHMARK_DIR at
 * it. SaveRun builds one Office Productivity run through ResultsFile, optionally with a missed
 * precision target and uneven speed probes, stores a system description with it and saves it. The
 * tests check the report's text, the virtual display used when none is set, the refusal of a bad
 * language or a tampered file, and that each language's page stays within its margins.
 */
#include "ResultsFile.h"

#include "Xml2Document.h"
#include "Xml2Schema.h"

#include "ScopedEnv.h"
#include "CommandRun.h"
#include "PdfPage.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>
#include <sys/wait.h>

namespace {

std::filesystem::path SourceRoot()
{
    // A non-empty TARVIK_SOURCE_DIR names the source tree; otherwise the tree's root is three
    // folders above this file (the file itself, tests/tools, then tests).
    const char* source = std::getenv("TARVIK_SOURCE_DIR");
    if (source != nullptr && *source != '\0')
        return source;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

constexpr char kProject[] = "Printed Lab Run";

// A signed results file of one finished run with a stored system description,
// inside an installation that carries the results schema.
class ResultsPdfVerbTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The tool validates what it reads against Config/Schema/Results.xsd under BENCHMARK_DIR,
        // and the report names the calibration machine, so both files are copied in before any
        // test saves a run.
        std::filesystem::create_directories(m_root.Path() / "Config" / "Schema");
        std::filesystem::copy_file(SourceRoot() / "installation" / "Config" / "Schema" / "Results.xsd",
                                   m_root.Path() / "Config" / "Schema" / "Results.xsd");
        std::filesystem::copy_file(SourceRoot() / "installation" / "Config" / "CalibrationSystem.xml",
                                   m_root.Path() / "Config" / "CalibrationSystem.xml");
        // Called here and in TearDown, so each test starts and ends with the schema search list
        // released.
        Xml2Schema::ReleaseSearchList();
    }

    // The processor of the shipped calibration machine.
    static std::string CalibrationProcessor()
    {
        // Reads the processor straight from the shipped description, so the expectation follows
        // whatever machine that file names.
        Xml2Document description;
        EXPECT_TRUE(description.ParseFile(
            (SourceRoot() / "installation" / "Config" / "CalibrationSystem.xml").string(), false));
        return description.FindNode(R"(//page[@Title="CPU"]/item/item[@Property="CPU Name"])")
            .GetAttribute("Value")
            .ToStdString();
    }
    void TearDown() override { Xml2Schema::ReleaseSearchList(); }

    // Office Productivity with the scores of its iterations; a run that
    // aimed at a precision and whose probes saw the machine slow down when
    // asked.
    std::string SaveRun(const std::vector<double>& scores = {1200, 1200}, bool missedTargetOnASlowedMachine = false)
    {
        // A local whose address every measure keeps; each call that reads it, AddResultItem and
        // both Generate calls, happens before it goes out of scope.
        GroupItem group;
        group.id = "OP";
        group.overall = true;
        ResultsFile results;
        results.SetBenchmark("Tarvik 2014");
        results.SetVersion("1.5.1.47");
        results.SetBitness("64");
        results.SetProjectName(kProject);
        results.SetIterationCount(static_cast<int>(scores.size()));
        results.SetValid(true);
        for (size_t i = 0; i < scores.size(); ++i) {
            MeasureItem measure;
            measure.type = "scenario";
            measure.value = "%BENCHMARK_DIR%/Scenarios/x.scn";
            measure.group = &group;
            auto item = std::make_unique<ResultItem>(measure);
            item->name = "Office Productivity";
            item->iteration = static_cast<int>(i + 1);
            item->score = scores[i];
            EXPECT_TRUE(results.AddResultItem(std::move(item)));
        }
        results.GenerateScenarioScores({&group});
        results.GenerateOverallScore({&group});
        // With n scores this records n + 1 probes, the first before iteration 1, all 0.2 s except
        // probe 1 at 0.4 s; for three scores that is 0.2, 0.4, 0.2, 0.2, giving median 0.200,
        // fastest 0.200, slowest 0.400 and a 100 % change. A 2 % target with no more iterations
        // than were run, and no SetPrecisionReached call, leaves the target not reached.
        if (missedTargetOnASlowedMachine) {
            results.SetPrecisionTarget(2);
            results.SetMaxIterations(static_cast<int>(scores.size()));
            for (size_t i = 0; i <= scores.size(); ++i)
                results.AddSpeedProbe(static_cast<int>(i), i == 1 ? 0.4 : 0.2);
        }
        Xml2Document sysinfo;
        EXPECT_TRUE(sysinfo.ParseFile((SourceRoot() / "tests/sysdesc/fixtures/report-newest.xml").string(), false));
        results.SetSysInfo(sysinfo.NodeToText(sysinfo.GetRoot()));
        const std::string file = m_root.File("run.fdr");
        EXPECT_TRUE(results.Save(file));
        return file;
    }

    TempDir m_root;
    // Declared after m_root, so it is built from the folder's path once the folder exists, and it
    // is restored before the folder goes away.
    ScopedEnv m_dir{"BENCHMARK_DIR", m_root.Path().string()};
};

} // namespace

TEST_F(ResultsPdfVerbTest, WritesTheReportAsAPdfThatNamesTheProject)
{
    const std::string results = SaveRun();
    const std::string pdf = m_root.File("report.pdf");
    // Both paths are wrapped in single quotes for the shell; --lang en picks the English report.
    const CommandOutcome written = RunCommand(ToolPath() + " results pdf '" + results + "' '" + pdf + "' --lang en");
    ASSERT_EQ(written.exitCode, 0) << written.err;
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const CommandOutcome text = RunCommand("pdftotext '" + pdf + "' -");
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_TRUE(Contains(text.out, kProject)) << text.out;
    // Besides the project, the report must carry the calibration section, the 1200 scores, the
    // processor of the shipped machine and a page footer.
    for (const std::string& part : {std::string("Calibration"), std::string("1200"), CalibrationProcessor(),
                                    std::string("Page 1 / ")})
        EXPECT_TRUE(Contains(text.out, part)) << part << "\n" << text.out;
    EXPECT_FALSE(Contains(text.out, "HP ProDesk")) << text.out;
    EXPECT_FALSE(Contains(text.out, "Velmora Tarvik 2014 Results")) << "the banner replaces the title table";
}

TEST_F(ResultsPdfVerbTest, WithoutADisplayTheReportIsDrawnOnAVirtualOneThatTheUserIsToldAbout)
{
    const std::string results = SaveRun();
    const std::string pdf = m_root.File("over ssh.pdf");
    // env -u removes both display variables for the tool alone, so the test behaves the same on a
    // desktop and on a headless machine.
    const CommandOutcome noDisplay =
        RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + ToolPath() + " results pdf '" + results + "' '" + pdf + "'");
    EXPECT_EQ(noDisplay.exitCode, 0) << noDisplay.err;
    EXPECT_TRUE(Contains(noDisplay.err, "no display: drawing the report on a virtual one")) << noDisplay.err;
    // The path holds a space, so the tool prints it single-quoted on standard output, ready for a
    // shell.
    EXPECT_EQ(noDisplay.out, "'" + pdf + "'\n") << "the path as a shell reads it";
    const CommandOutcome text = RunCommand("pdftotext '" + pdf + "' -");
    EXPECT_TRUE(Contains(text.out, kProject)) << text.out;

    // A virtual display that does not open ends the verb instead of starting another one.
    const CommandOutcome noneOpens = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY TARVIK_OWN_VIRTUAL_DISPLAY=1 "
                                                + ToolPath() + " results pdf '" + results + "' '" + pdf + "'");
    // The verb ends with 1 and a message naming both kinds of display.
    EXPECT_EQ(noneOpens.exitCode, 1);
    EXPECT_TRUE(Contains(noneOpens.err, "needs a display (X11 or Wayland)")) << noneOpens.err;
}

TEST_F(ResultsPdfVerbTest, RefusesBadInput)
{
    const std::string results = SaveRun();
    const std::string pdf = m_root.File("refused.pdf");

    // An unknown language is a command-line error and gives 2.
    const CommandOutcome badLanguage = RunCommand(ToolPath() + " results pdf '" + results + "' '" + pdf + "' --lang fr");
    EXPECT_EQ(badLanguage.exitCode, 2);
    EXPECT_TRUE(Contains(badLanguage.err, "unknown language fr")) << badLanguage.err;

    // Swaps the project's first seven characters, "Printed", for "Altered", which has the same
    // length, so only the signature tells the files apart; the first Read is searched and a second
    // Read is edited.
    m_root.Write("tampered.fdr", m_root.Read("run.fdr").replace(m_root.Read("run.fdr").find(kProject), 7, "Altered"));
    const CommandOutcome tampered =
        RunCommand(ToolPath() + " results pdf '" + m_root.File("tampered.fdr") + "' '" + pdf + "'");
    // A signature that does not hold ends the verb with 1 before any PDF is written, so the target
    // must not exist afterwards.
    EXPECT_EQ(tampered.exitCode, 1) << tampered.err;
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

// The intervals under the ratings and the notes of the run print whole, in
// every language, and the scores table stays within the page's margins.
TEST_F(ResultsPdfVerbTest, IntervalsAndNotesPrintWithinThePage)
{
    // The scores 1000, 1100 and 1200 give the ± 22.6 % interval in each language, and true adds
    // the missed 2 % target and the 0.2 s / 0.4 s probes whose notes are checked.
    const std::string results = SaveRun({1000, 1100, 1200}, true);
    const struct {
        const char* language;
        std::vector<std::string> parts;
    } cases[] = {
        {"en", {"\u00b1 22.6 % (95 %, n = 3)", "precision target not reached", "machine speed changed (100.0 %)",
                "median 0.200 s, fastest 0.200 s, slowest 0.400 s"}},
        {"de", {"\u00b1 22.6 % (95 %, n = 3)", "Genauigkeitsziel nicht erreicht", "(100.0 %)"}},
        {"zh", {"\u00b1 22.6 % (95 %, n = 3)", "未达到精度目标", "机器速度发生了变化"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const std::string pdf = m_root.File(std::string("report-") + c.language + ".pdf");
        const CommandOutcome written =
            RunCommand(ToolPath() + " results pdf '" + results + "' '" + pdf + "' --lang " + c.language);
        ASSERT_EQ(written.exitCode, 0) << written.err;
        // -enc UTF-8 makes pdftotext write UTF-8 whatever the locale, so the non-ASCII
        // expectations compare byte for byte.
        const CommandOutcome text = RunCommand("pdftotext -enc UTF-8 '" + pdf + "' -");
        ASSERT_EQ(text.exitCode, 0) << text.err;
        for (const std::string& part : c.parts)
            EXPECT_TRUE(Contains(text.out, part)) << part << "\n" << text.out;
        // The horizontal extent of what is drawn on the first page is checked for each language,
        // since each language prints different text in the table.
        const DarkExtent drawn = FirstPageDarkExtent(pdf, 100, 740);
        EXPECT_GE(drawn.left, 26) << "nothing left of the margin";
        EXPECT_LE(drawn.right, 586) << "nothing right of the margin";
    }
}
