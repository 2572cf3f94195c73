// The quick Data/Financial Analysis workload of the sample installation, run
// section by section through the real tool as the benchmark runs it: its
// inputs decrypted, its scripts recording every operation, its verify step
// accepting the outputs and rejecting a damaged one.

#include "CommandRun.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

class SampleWorkloadTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_install = new TempDir;
        s_build = RunTool("mkinstall " + s_install->File("inst") + " --quick");
    }
    static void TearDownTestSuite() { delete s_install; }
    void SetUp() override
    {
        ASSERT_EQ(s_build.exitCode, 0) << s_build.err;
        ASSERT_EQ(RunTool("workload decrypt " + Scenario()).exitCode, 0);
    }
    void TearDown() override { RunTool("workload restore " + Scenario()); }

    static std::string Root() { return s_install->File("inst"); }
    static std::string Scenario() { return Root() + "/Config/Scenarios/Quick/FA.xml"; }

    CommandOutcome Section(const std::string& section)
    {
        // No pauses: the pacing between scripts is not what is tested here.
        return RunTool("run-scenario " + Scenario() + " --section " + section + " --debug --idlemult 0");
    }

    // OPID -> operation name of the MEASURE records in a debug response.
    static std::map<int, std::string> Measures(const std::string& output)
    {
        std::map<int, std::string> measures;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("MEASURE,"))
                continue;
            std::vector<std::string> fields;
            std::istringstream parts(line);
            for (std::string field; std::getline(parts, field, ',');)
                fields.push_back(field);
            if (fields.size() == 5 && std::stol(fields[4]) >= 0)
                measures[std::stoi(fields[3])] = fields[2];
        }
        return measures;
    }

    static TempDir* s_install;
    static CommandOutcome s_build;
    TempDir m_work;
    ScopedEnv m_root{"BENCHMARK_DIR", Root()};
    ScopedEnv m_workDir{"TARVIK_WORK_DIR", m_work.Path().string()};
};

TempDir* SampleWorkloadTest::s_install = nullptr;
CommandOutcome SampleWorkloadTest::s_build;

TEST_F(SampleWorkloadTest, QuickInstallationHoldsOnlyTheScenariosItRuns)
{
    std::set<std::string> scenarios;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root() + "/Config/Scenarios")) {
        if (entry.is_regular_file())
            scenarios.insert(std::filesystem::relative(entry.path(), Root()).string());
    }
    EXPECT_EQ(scenarios, (std::set<std::string>{"Config/Scenarios/Quick/FA.xml", "Config/Scenarios/Quick/MC.xml",
                                                "Config/Scenarios/Quick/OP.xml"}));
}

TEST_F(SampleWorkloadTest, SectionsRunScoreEveryOperationAndVerifyTheirOutputs)
{
    const CommandOutcome initialize = Section("initialize");
    ASSERT_EQ(initialize.exitCode, 0) << initialize.out;
    // LibreOffice's first start in the new profile ran its graphics self-tests
    // and left their log; the measured start must be an everyday one, which
    // runs none.
    const std::filesystem::path selfTests = m_work.File("FA/profile/user/GraphicsRenderTests.log");
    ASSERT_TRUE(std::filesystem::remove(selfTests));

    const CommandOutcome scripts = Section("scripts");
    ASSERT_EQ(scripts.exitCode, 0) << scripts.out;
    EXPECT_NE(scripts.out.find("status: 0\n"), std::string::npos);
    EXPECT_EQ(scripts.out.find("score: -"), std::string::npos) << scripts.out;
    EXPECT_EQ(scripts.out.find("score: 0.000"), std::string::npos) << scripts.out;
    const std::map<int, std::string> expected = {{1, "Load ledger into database"},
                                                 {2, "Run month-end reports"},
                                                 {3, "Simulate portfolio"},
                                                 {4, "Price options book"},
                                                 {5, "Recalculate forecast workbook"}};
    EXPECT_EQ(Measures(scripts.out), expected);
    EXPECT_FALSE(std::filesystem::exists(selfTests)) << "the measured start ran LibreOffice's first-start self-tests";

    const CommandOutcome verify = Section("verify");
    EXPECT_EQ(verify.exitCode, 0) << verify.out;

    // A recalculation that came out wrong is an error of that operation.
    const std::string forecast = m_work.File("FA/forecast.csv");
    std::ifstream in(forecast);
    std::stringstream text;
    text << in.rdbuf();
    std::string damaged = text.str();
    damaged.replace(damaged.find(',') + 1, 1, "9");
    m_work.Write("FA/forecast.csv", damaged);
    const CommandOutcome rejected = Section("verify");
    EXPECT_EQ(rejected.exitCode, 1);
    EXPECT_NE(rejected.out.find("status: 3000\nerrormessage: Recalculate forecast workbook (1) forecast.csv line 1"),
              std::string::npos)
        << rejected.out;

    // Putting the installed inputs back encrypts the ledger again.
    ASSERT_EQ(RunTool("workload restore " + Scenario()).exitCode, 0);
    std::ifstream ledger(Root() + "/Scripts/FA/inputs/ledger.csv", std::ios::binary);
    std::string head(10, '\0');
    ledger.read(head.data(), 10);
    EXPECT_NE(head, "id,account");
}

TEST_F(SampleWorkloadTest, AFailingScriptRecordsItsErrorAndEndsTheSection)
{
    // Without initialize there is no work folder.
    const CommandOutcome early = Section("scripts");
    EXPECT_EQ(early.exitCode, 1);
    EXPECT_NE(early.out.find("status: 3000\nerrormessage: ledger-reports (1) no work folder"), std::string::npos)
        << early.out;

    // Without its ledger the first operation fails and the section stops there.
    ASSERT_EQ(Section("initialize").exitCode, 0);
    std::filesystem::remove(m_work.File("FA/ledger.csv"));
    const CommandOutcome failed = Section("scripts");
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.out.find("status: 3000\nerrormessage: Load ledger into database (1) load exited with 1: "
                              "Error: cannot open \"ledger.csv\""),
              std::string::npos)
        << failed.out;
    EXPECT_TRUE(Measures(failed.out).empty());
}

TEST_F(SampleWorkloadTest, WorkloadVerbRefusesChangedScriptsAndBadArguments)
{
    EXPECT_EQ(RunTool("workload decrypt").exitCode, 2);
    EXPECT_EQ(RunTool("workload unpack " + Scenario()).exitCode, 2);
    EXPECT_EQ(RunTool("workload decrypt " + Root() + "/Config/Schema/Scenario.xsd").exitCode, 2);

    const std::filesystem::path script = Root() + "/Scripts/FA/risk-model";
    std::filesystem::permissions(script, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    std::ofstream(script, std::ios::app) << "# changed\n";
    const CommandOutcome changed = RunTool("workload decrypt " + Scenario());
    // Put it back for the other tests before looking at the outcome.
    std::filesystem::resize_file(script, std::filesystem::file_size(script) - 10);
    EXPECT_EQ(changed.exitCode, 1);
    EXPECT_NE(changed.err.find("differs from the installed one"), std::string::npos) << changed.err;
}

} // namespace
