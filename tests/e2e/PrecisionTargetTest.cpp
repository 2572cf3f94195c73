// Runs that iterate until their rating is precise enough, and what the
// results and the comparison of two runs say about their precision.

#include "ResultsFile.h"
#include "RunStatistics.h"
#include "RunnerSession.h"
#include "TempDir.h"
#include "TinyInstallation.h"

#include <gtest/gtest.h>

#include <wx/string.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// One scenario of group T1 followed by a checkpoint. The reboot test appends a reboot to this
// block.
const char* const kScenarioStep =
    "      <scenario group=\"T1\" section=\"scripts\">%BENCHMARK_DIR%/Config/Scenarios/T1.xml</scenario>\n"
    "      <checkpoint/>\n";

// A finished debug run of the tiny installation whose operation takes the
// given times (ms) in turn; its results file and what "results show" says.
struct FinishedRun {
    ResultsFile results;
    // Set only when RunTiny is given a path to keep a copy at; otherwise it stays empty.
    fs::path file;
    std::string shown;
    std::string runnerOutput;
};

// Builds the installation and passes the operation times to the run through a file named by the
// TARVIK_TEST_TIMES setting. It then runs a debug run with the given arguments and fills run. The
// ASSERTs end only this function, so callers check HasFatalFailure afterwards.
void RunTiny(const std::string& times, const std::string& arguments, const fs::path& keepAs, FinishedRun& run)
{
    TinyInstallation installation(kScenarioStep);
    ASSERT_TRUE(installation.Built()) << installation.BuildLog();
    RunnerSession session(installation);
    TempDir scratch;
    const fs::path timesFile = scratch.Path() / "times";
    // The temporary stream is closed at the end of this statement, so the times are on disk before
    // the run starts.
    std::ofstream(timesFile) << times;
    session.SetSetting("TARVIK_TEST_TIMES", timesFile.string());
    const CommandOutcome outcome = session.Run("-p e2e -d -n -t -nc -np " + arguments);
    run.runnerOutput = outcome.out + outcome.err;
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const fs::path found = installation.FindResultsFile();
    // An empty path means that no single results file was found, so the remaining checks cannot
    // read one.
    ASSERT_FALSE(found.empty()) << "no single results file below " << installation.ResultsFolder();
    ASSERT_TRUE(run.results.Read(wxString(found.string()), true));
    // A finished run leaves no controller state behind; a state file here would mean the run
    // expects to be resumed.
    EXPECT_FALSE(fs::exists(session.StateFile()));
    // The tool writes in the locale's character set; the checks read UTF-8.
    const std::string tool = ShellQuote((installation.Bin() / "tarvik2014-tool").string());
    const CommandOutcome show =
        RunCommand("LC_ALL=C.UTF-8 " + tool + " results show " + ShellQuote(found.string()), "/dev/null");
    run.shown = show.out;
    if (!keepAs.empty()) {
        // overwrite_existing lets the same path be kept again. The comparison test gives each run
        // its own path and compares those copies.
        fs::copy_file(found, keepAs, fs::copy_options::overwrite_existing);
        run.file = keepAs;
    }
}

} // namespace

TEST(PrecisionTargetTest, FixedTimesStopAfterThreeIterationsWithTheirInterval)
{
    FinishedRun run;
    // Fixed times of 100 ms give every iteration the same rating and so a zero half-width. The run
    // stops at the third iteration, the fewest PrecisionCheck accepts, well under the limit of 8.
    RunTiny("100", "--precision 2 --max-iterations 8", {}, run);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(run.results.GetResultItemCount(), 3);
    EXPECT_EQ(run.results.GetIterationCount(), 3);
    EXPECT_TRUE(run.results.HasPrecisionTarget());
    EXPECT_EQ(run.results.GetPrecisionTarget(), 2.0);
    EXPECT_EQ(run.results.GetMaxIterations(), 8);
    EXPECT_TRUE(run.results.GetPrecisionReached());
    // A probe before the first iteration and one after each.
    EXPECT_EQ(run.results.GetSpeedProbes().size(), 4u);
    EXPECT_NEAR(run.results.GetOverallPerformance(), 2000.0, 1.0);
    // A zero width from three iterations is a measured value, so it is shown, unlike in the
    // single-iteration run below.
    EXPECT_NE(run.shown.find(wxString::FromUTF8("2000.00 \u00b1 0.0 % (95 %, n = 3)").utf8_string()),
              std::string::npos)
        << run.shown;
    EXPECT_EQ(run.shown.find("precision target not reached"), std::string::npos) << run.shown;
}

TEST(PrecisionTargetTest, TimesSpreadByAFifthRunToTheMostIterationsAndSaySo)
{
    FinishedRun run;
    // These times spread the ratings by far more than 2 %, so the target is never met and the run
    // goes on to the limit of 8 iterations.
    RunTiny("80 120 100 90 110", "--precision 2 --max-iterations 8", {}, run);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(run.results.GetResultItemCount(), 8);
    EXPECT_EQ(run.results.GetIterationCount(), 8);
    EXPECT_FALSE(run.results.GetPrecisionReached());
    EXPECT_GT(RunStatistics(run.results).GetOverall().halfWidthPercent, 2.0);
    EXPECT_NE(run.shown.find("precision target not reached"), std::string::npos) << run.shown;
    EXPECT_NE(run.shown.find("(95 %, n = 8)"), std::string::npos) << run.shown;
}

TEST(PrecisionTargetTest, OneIterationGivesNoIntervalAndSaysHowToGetOne)
{
    FinishedRun run;
    // A single iteration has no spread, so no ± appears and the text points to --precision
    // instead.
    RunTiny("100", "-i 1", {}, run);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(run.shown.find(wxString::FromUTF8("\u00b1").utf8_string()), std::string::npos) << run.shown;
    EXPECT_NE(run.shown.find("--precision"), std::string::npos) << run.shown;
}

TEST(PrecisionTargetTest, ComparisonTellsNoiseFromADifference)
{
    TempDir kept;
    FinishedRun first;
    FinishedRun same;
    FinishedRun slower;
    // Two runs with the same fixed times must compare as within noise. 130 ms against 100 ms, with
    // zero spread on both sides, must compare as significant.
    RunTiny("100", "-i 3", kept.Path() / "first.fdr", first);
    RunTiny("100", "-i 3", kept.Path() / "same.fdr", same);
    RunTiny("130", "-i 3", kept.Path() / "slower.fdr", slower);
    ASSERT_FALSE(HasFatalFailure());
    // first is the left-hand run of every comparison.
    const auto compare = [&](const fs::path& other) {
        return RunTool("results compare " + ShellQuote(first.file.string()) + " " + ShellQuote(other.string())).out;
    };
    const std::string noise = compare(same.file);
    EXPECT_NE(noise.find("within noise"), std::string::npos) << noise;
    const std::string differs = compare(slower.file);
    EXPECT_EQ(differs.find("within noise"), std::string::npos) << differs;
    EXPECT_NE(differs.find("significant"), std::string::npos) << differs;
}

TEST(PrecisionTargetTest, TheDecisionSurvivesTheRebootsOfTheRun)
{
    TinyInstallation installation(std::string(kScenarioStep) + "      <reboot/>\n");
    ASSERT_TRUE(installation.Built()) << installation.BuildLog();
    RunnerSession session(installation);
    CommandOutcome outcome = session.Run("-p e2e -nc -np --precision 2 --max-iterations 6");
    // Each iteration ends with a reboot; the third is the last.
    for (int restart = 1; restart <= 3 && session.RebootRequests() == restart; ++restart)
        outcome = session.RunAutostartEntry();
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    // Three reboots mean three iterations: the decision to stop after the third held across the
    // restarts, although up to six iterations were allowed.
    EXPECT_EQ(session.RebootRequests(), 3);
    ResultsFile results;
    ASSERT_TRUE(results.Read(wxString(installation.FindResultsFile().string()), true));
    EXPECT_EQ(results.GetResultItemCount(), 3);
    EXPECT_TRUE(results.GetPrecisionReached());
    // The probes also survive the reboots: one before the first iteration and one after each of
    // the three.
    EXPECT_EQ(results.GetSpeedProbes().size(), 4u);
    EXPECT_FALSE(fs::exists(session.StateFile()));
}
