#include "ResultsFile.h"

#include "Xml2Document.h"
#include "Xml2Schema.h"

#include "ScopedEnv.h"
#include "CommandRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace {

std::filesystem::path SourceRoot()
{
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
        std::filesystem::create_directories(m_root.Path() / "Config" / "Schema");
        std::filesystem::copy_file(SourceRoot() / "installation" / "Config" / "Schema" / "Results.xsd",
                                   m_root.Path() / "Config" / "Schema" / "Results.xsd");
        std::filesystem::copy_file(SourceRoot() / "installation" / "Config" / "CalibrationSystem.xml",
                                   m_root.Path() / "Config" / "CalibrationSystem.xml");
        Xml2Schema::ReleaseSearchList();
    }

    // The processor of the shipped calibration machine.
    static std::string CalibrationProcessor()
    {
        Xml2Document description;
        EXPECT_TRUE(description.ParseFile(
            (SourceRoot() / "installation" / "Config" / "CalibrationSystem.xml").string(), false));
        return description.FindNode(R"(//page[@Title="CPU"]/item/item[@Property="CPU Name"])")
            .GetAttribute("Value")
            .ToStdString();
    }
    void TearDown() override { Xml2Schema::ReleaseSearchList(); }

    std::string SaveRun()
    {
        GroupItem group;
        group.id = "OP";
        group.overall = true;
        ResultsFile results;
        results.SetBenchmark("Tarvik 2014");
        results.SetVersion("1.5.1.47");
        results.SetBitness("64");
        results.SetProjectName(kProject);
        results.SetIterationCount(2);
        results.SetValid(true);
        for (int iteration = 1; iteration <= 2; ++iteration) {
            MeasureItem measure;
            measure.type = "scenario";
            measure.value = "%BENCHMARK_DIR%/Scenarios/x.scn";
            measure.group = &group;
            auto item = std::make_unique<ResultItem>(measure);
            item->name = "Office Productivity";
            item->iteration = iteration;
            item->score = 1200;
            EXPECT_TRUE(results.AddResultItem(std::move(item)));
        }
        results.GenerateScenarioScores({&group});
        results.GenerateOverallScore({&group});
        Xml2Document sysinfo;
        EXPECT_TRUE(sysinfo.ParseFile((SourceRoot() / "tests/sysdesc/fixtures/report-newest.xml").string(), false));
        results.SetSysInfo(sysinfo.NodeToText(sysinfo.GetRoot()));
        const std::string file = m_root.File("run.fdr");
        EXPECT_TRUE(results.Save(file));
        return file;
    }

    TempDir m_root;
    ScopedEnv m_dir{"BENCHMARK_DIR", m_root.Path().string()};
};

} // namespace

TEST_F(ResultsPdfVerbTest, WritesTheReportAsAPdfThatNamesTheProject)
{
    const std::string results = SaveRun();
    const std::string pdf = m_root.File("report.pdf");
    const CommandOutcome written = RunCommand(ToolPath() + " results pdf '" + results + "' '" + pdf + "' --lang en");
    ASSERT_EQ(written.exitCode, 0) << written.err;
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const CommandOutcome text = RunCommand("pdftotext '" + pdf + "' -");
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_TRUE(Contains(text.out, kProject)) << text.out;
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
    const CommandOutcome noDisplay =
        RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + ToolPath() + " results pdf '" + results + "' '" + pdf + "'");
    EXPECT_EQ(noDisplay.exitCode, 0) << noDisplay.err;
    EXPECT_TRUE(Contains(noDisplay.err, "no display: drawing the report on a virtual one")) << noDisplay.err;
    EXPECT_EQ(noDisplay.out, "'" + pdf + "'\n") << "the path as a shell reads it";
    const CommandOutcome text = RunCommand("pdftotext '" + pdf + "' -");
    EXPECT_TRUE(Contains(text.out, kProject)) << text.out;

    // A virtual display that does not open ends the verb instead of starting another one.
    const CommandOutcome noneOpens = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY TARVIK_OWN_VIRTUAL_DISPLAY=1 "
                                                + ToolPath() + " results pdf '" + results + "' '" + pdf + "'");
    EXPECT_EQ(noneOpens.exitCode, 1);
    EXPECT_TRUE(Contains(noneOpens.err, "needs an X display")) << noneOpens.err;
}

TEST_F(ResultsPdfVerbTest, RefusesBadInput)
{
    const std::string results = SaveRun();
    const std::string pdf = m_root.File("refused.pdf");

    const CommandOutcome badLanguage = RunCommand(ToolPath() + " results pdf '" + results + "' '" + pdf + "' --lang fr");
    EXPECT_EQ(badLanguage.exitCode, 2);
    EXPECT_TRUE(Contains(badLanguage.err, "unknown language fr")) << badLanguage.err;

    m_root.Write("tampered.fdr", m_root.Read("run.fdr").replace(m_root.Read("run.fdr").find(kProject), 7, "Altered"));
    const CommandOutcome tampered =
        RunCommand(ToolPath() + " results pdf '" + m_root.File("tampered.fdr") + "' '" + pdf + "'");
    EXPECT_EQ(tampered.exitCode, 1) << tampered.err;
    EXPECT_FALSE(std::filesystem::exists(pdf));
}
