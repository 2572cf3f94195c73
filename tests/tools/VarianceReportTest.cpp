/*
 * Runs the variance script from the source tree on a hand-written CSV of runs and checks that the
 * expected report lines appear in order, then checks that unusable arguments exit 2 with a message
 * on stderr.
 */
#include "CommandRun.h"
#include "TempDir.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

namespace {

CommandOutcome Variance(const std::string& arguments)
{
    return RunCommand(SourceDir() + "/scripts/variance " + arguments);
}

}  // namespace

// Three runs whose spread comes from operation 1 alone, while operation 2
// moves a little against it; the floor varies by 1 %, the memory floor by 5 %
// (an older file without a memory floor shows none).
TEST(VarianceReport, NamesWhereTheSpreadIsAgainstTheMachinesFloor)
{
    TempDir dir;
    // Each run's total is the sum of its numbered operations; floors are not part of it. For OP
    // that gives 1500, 1600 and 1410, a mean of 1503, and a sample cv of 95 / 1503 = 6.3%. The
    // floors' cvs are 30 / 3000 = 1.0% and 150 / 3000 = 5.0%, so the ratios are 6.3 and 1.3.
    dir.Write("runs.csv", "group,run,item,milliseconds\n"
                          "OP,1,floor,3000\nOP,1,memory floor,3000\nOP,1,1 Save a,1000\nOP,1,2 Export b,500\n"
                          "OP,2,floor,3030\nOP,2,memory floor,3150\nOP,2,1 Save a,1100\nOP,2,2 Export b,500\n"
                          "OP,3,floor,2970\nOP,3,memory floor,2850\nOP,3,1 Save a,900\nOP,3,2 Export b,510\n"
                          "MC,1,floor,3000\nMC,1,1 x,200\nMC,2,floor,3000\nMC,2,1 x,220\n"
                          "FA,1,floor,3000\nFA,1,1 y,200\n");
    const CommandOutcome report = Variance("--report " + dir.File("runs.csv"));
    ASSERT_EQ(report.exitCode, 0) << report.err;
    // The last column is each operation's covariance with the run total as a share of the total's
    // variance: operation 1 gives 9500 / 9033 = 105.2% and operation 2 gives -467 / 9033 = -5.2%.
    // An MC floor that never changes shows no floor cv, and FA with one run shows no variation.
    const std::string expected[] = {
        "OP: runs (ms): 1500 1600 1410  mean: 1503  cv: 6.3%",
        "floor (ms): 3000 3030 2970  cv: 1.0%  scenario cv / floor cv: 6.3",
        "memory floor (ms): 3000 3150 2850  cv: 5.0%  scenario cv / memory floor cv: 1.3",
        "1 Save a                                           1000   10.0%   105.2%",
        "2 Export b                                          503    1.1%    -5.2%",
        "MC: runs (ms): 200 220  mean: 210  cv: 6.7%",
        "floor (ms): 3000 3000  (no floor cv)\n  operation",
        "FA: one run, no variation to show",
    };
    // Each search starts after the end of the previous match, so the lines must appear in this
    // order.
    size_t at = 0;
    for (const std::string& line : expected) {
        const size_t found = report.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << report.out;
        at = found + line.size();
    }
}

TEST(VarianceReport, RefusesWhatItCannotUse)
{
    // A missing runs file, --runs 1 and an unknown option must each exit 2 and write something to
    // stderr.
    for (const char* arguments : {"--report /nonexistent/runs.csv", "--runs 1", "--bogus"}) {
        const CommandOutcome outcome = Variance(arguments);
        EXPECT_EQ(outcome.exitCode, 2) << arguments;
        EXPECT_FALSE(outcome.err.empty()) << arguments;
    }
}
