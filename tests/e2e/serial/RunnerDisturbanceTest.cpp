// A run beside other work: the harness measures how much of the machine the
// rest of the system used while each measured section ran, and the results
// say when that was enough to disturb the score. Runs alone (nothing else of
// the suites beside it), since the other tests would be other work too.

#include "ChildProcess.h"
#include "ResultsFile.h"
#include "RunnerSession.h"
#include "TinyInstallation.h"

#include <gtest/gtest.h>

#include <wx/string.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kScenarioStep =
    "      <scenario group=\"T1\" section=\"scripts\">%BENCHMARK_DIR%/Config/Scenarios/T1.xml</scenario>\n";

// One two-second measured section; the share other work took during it.
double MeasuredOtherCpu(std::string& shown)
{
    TinyInstallation installation(kScenarioStep);
    if (!installation.Built()) {
        ADD_FAILURE() << installation.BuildLog();
        return -2;
    }
    RunnerSession session(installation);
    session.SetSetting("TARVIK_TEST_SECONDS", "2");
    const CommandOutcome outcome = session.Run("-p e2e -d -n -t -nc -np -i 1");
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    const fs::path resultsFile = installation.FindResultsFile();
    ResultsFile results;
    if (resultsFile.empty() || !results.Read(wxString(resultsFile.string()), true) || results.GetResultItemCount() != 1) {
        ADD_FAILURE() << "no results file with one item below " << installation.ResultsFolder();
        return -2;
    }
    const CommandOutcome show =
        RunCommand((installation.Bin() / "tarvik2014-tool").string() + " results show '" + resultsFile.string() + "'",
                   "/dev/null");
    shown = show.out;
    return results.GetResultItem(0)->otherCpu;
}

} // namespace

TEST(RunnerDisturbanceTest, AQuietRunIsNotFlaggedAndOneBesideBusyProcessesIs)
{
    TempDir scratch;
    std::string shown;
    const double quiet = MeasuredOtherCpu(shown);
    ASSERT_GE(quiet, 0.0) << "the share was not measured";
    EXPECT_LE(quiet, 10.0);
    EXPECT_EQ(shown.find("disturbed"), std::string::npos) << shown;

    // As many busy loops as the machine has processors, none of them the
    // benchmark's own.
    std::vector<std::unique_ptr<ChildProcess>> competitors;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
        competitors.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string>{"sh", "-c", "while :; do :; done"}, std::vector<std::string>{},
            scratch.Path() / ("busy" + std::to_string(i))));
    const double busy = MeasuredOtherCpu(shown);
    competitors.clear();
    EXPECT_GT(busy, 30.0);
    EXPECT_NE(shown.find("* disturbed: other work kept"), std::string::npos) << shown;
    EXPECT_NE(shown.find("2000.00*"), std::string::npos) << shown;
}
