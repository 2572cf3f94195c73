/*
 * Checks the statistics behind a run's precision: Student's t intervals on the spread of iteration
 * values, Welch's comparison of two runs, per-iteration ratings read from a results file,
 * machine-speed probes, PrecisionCheck's rule for stopping, and the texts that show these figures.
 * The helpers in the anonymous namespace build ResultsFile contents in memory. RatedGroups
 * supplies the group list, Record adds scenario results, and FinishRun marks the file valid and
 * generates scenario and overall scores from them. Half-widths are compared through One as
 * one-decimal text, so each case states the figure a user would see.
 */
#include "RunStatistics.h"

#include "PrecisionCheck.h"
#include "ResultsFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One scenario result to record. The group also serves as the result's name, and iterations are
// counted from 1. A negative score, such as -1 in the PrecisionCheck cases, stands for a failed
// scenario.
struct Score {
    const char* group;
    int iteration;
    double score;
};

// Two groups that count towards the rating, OP and MC, and FA, which does not.
class RatedGroups {
public:
    RatedGroups()
    {
        // OP and MC count towards the overall rating and FA does not. The ratings test relies on
        // FA's widely varying scores leaving the ratings untouched.
        for (auto [id, overall] : {std::pair{"OP", true}, {"MC", true}, {"FA", false}}) {
            auto group = std::make_unique<GroupItem>();
            group->id = id;
            group->overall = overall;
            // The raw pointer is taken before the move, because the move leaves group empty. The
            // pointer stays valid because the object lives on the heap, and moving the unique_ptr
            // into m_owned does not move that object.
            m_refs.push_back(group.get());
            m_owned.push_back(std::move(group));
        }
    }
    const GroupRefList& Refs() const { return m_refs; }

private:
    // m_owned keeps the groups alive for as long as m_refs, which only points into it, is handed
    // out by Refs.
    GroupItemList m_owned;
    GroupRefList m_refs;
};

// Adds each score as a scenario result in the scripts section. If AddResultItem refuses an item,
// ASSERT_TRUE ends only this helper, not the calling test.
void Record(ResultsFile& results, const std::vector<Score>& scores)
{
    for (const Score& score : scores) {
        auto item = std::make_unique<ResultItem>();
        item->type = "scenario";
        item->section = "scripts";
        item->name = score.group;
        item->groupid = score.group;
        item->iteration = score.iteration;
        item->score = score.score;
        ASSERT_TRUE(results.AddResultItem(std::move(item)));
    }
}

// A finished run whose iterations give OP and MC these scores.
void FinishRun(ResultsFile& results, const RatedGroups& groups, const std::vector<Score>& scores)
{
    results.SetValid(true);
    Record(results, scores);
    // Runs after Record so that the generated scores cover every recorded item; scenario scores
    // are generated before the overall score.
    ASSERT_TRUE(results.GenerateScenarioScores(groups.Refs()));
    ASSERT_TRUE(results.GenerateOverallScore(groups.Refs()));
}

wxString One(double value)
{
    // FromCDouble always uses a point as the decimal separator, so expected texts such as "22.6"
    // hold whatever the machine's locale.
    return wxString::FromCDouble(value, 1);
}

} // namespace

TEST(RunStatisticsTest, IntervalsFollowStudentsT)
{
    struct Case {
        std::vector<double> values;
        const char* halfWidth;  // percent, one decimal; "-1.0" none
    };
    // Half-width = t × (sample standard deviation / mean) / sqrt(n), in percent of the mean. For
    // 1000, 1100, 1200 the deviation is 100, which is 9.09 % of 1100. For 990, 1010 the deviation
    // of 14.14 is 1.414 % of 1000, and dividing by sqrt(2) leaves t itself.
    const Case cases[] = {
        {{1000, 1100, 1200}, "22.6"},               // 4.303 x 9.09 % / sqrt(3)
        {{1000, 1000, 1000, 1000}, "0.0"},          // fixed times: a zero that was measured
        {{990, 1010}, "12.7"},                      // two values: t = 12.706
        {{1000}, "-1.0"},                           // one iteration: no interval at all
        {{}, "-1.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(One(RunStatistics::HalfWidthPercent(c.values)), c.halfWidth) << c.values.size();
    // Between the table's entries the next smaller number of degrees counts.
    EXPECT_DOUBLE_EQ(RunStatistics::StudentT95(4), 2.776);
    // 45.7 falls between rows of the table, so the row for 40 degrees gives 2.021. 0.4 lies below
    // the first row and still gets the one-degree value, and 5000 gets the large-sample 1.960.
    EXPECT_DOUBLE_EQ(RunStatistics::StudentT95(45.7), 2.021);
    EXPECT_DOUBLE_EQ(RunStatistics::StudentT95(0.4), 12.706);
    EXPECT_DOUBLE_EQ(RunStatistics::StudentT95(5000), 1.960);
}

TEST(RunStatisticsTest, IntervalTextNeverInventsAnInterval)
{
    // 1.84 is shown as 1.8. With a width of -1, or with n = 1 and a zero width, only the value
    // with two decimals remains. A negative value gets no interval even with a width and n = 3.
    EXPECT_EQ(RunStatistics::IntervalText(1017.55, 1.84, 5), wxString::FromUTF8("1017.55 \u00b1 1.8 % (95 %, n = 5)"));
    EXPECT_EQ(RunStatistics::IntervalText(1017.55, -1, 1), "1017.55");
    EXPECT_EQ(RunStatistics::IntervalText(1017.55, 0.0, 1), "1017.55");
    EXPECT_EQ(RunStatistics::IntervalText(-1, 2.0, 3), "-1.00");
}

TEST(RunStatisticsTest, WelchsTestTellsNoiseFromADifference)
{
    using V = RunStatistics::Verdict;
    struct Case {
        const char* description;
        std::vector<double> first;
        std::vector<double> second;
        V expected;
    };
    // Fixed times with different means count as significant however close they are, since both
    // spreads are zero. One iteration on either side leaves no spread to test, so the verdict is
    // unknown.
    const Case cases[] = {
        {"the same fixed times", {1000, 1000, 1000}, {1000, 1000, 1000}, V::kWithinNoise},
        {"overlapping spreads", {1000, 1040, 980, 1010}, {1010, 990, 1030, 1000}, V::kWithinNoise},
        {"30 % apart", {1000, 1010, 995}, {1300, 1310, 1290}, V::kSignificant},
        {"different fixed times", {1000, 1000}, {1001, 1001}, V::kSignificant},
        {"one iteration on a side", {1000}, {1300, 1310}, V::kUnknown},
    };
    // Each case is also checked with its sides swapped, so the verdict must not depend on argument
    // order.
    for (const Case& c : cases) {
        EXPECT_EQ(RunStatistics::Compare(c.first, c.second), c.expected) << c.description;
        EXPECT_EQ(RunStatistics::Compare(c.second, c.first), c.expected) << c.description << ", swapped";
    }
}

TEST(RunStatisticsTest, OverallIntervalComesFromEachIterationsOwnRating)
{
    RatedGroups groups;
    ResultsFile results;
    // Each iteration's expected rating is the geometric mean of the rated groups: sqrt(1000 ×
    // 4000) = 2000, sqrt(1100 × 4400) = 2200 and sqrt(900 × 3600) = 1800.
    FinishRun(results, groups,
              {{"OP", 1, 1000}, {"MC", 1, 4000}, {"FA", 1, 50}, {"OP", 2, 1100}, {"MC", 2, 4400}, {"FA", 2, 5000},
               {"OP", 3, 900}, {"MC", 3, 3600}, {"FA", 3, 500}});
    const std::map<int, double> ratings = results.GetIterationRatings();
    ASSERT_EQ(ratings.size(), 3u);
    EXPECT_DOUBLE_EQ(ratings.at(1), 2000);  // FA does not count towards the rating
    EXPECT_DOUBLE_EQ(ratings.at(2), 2200);
    EXPECT_DOUBLE_EQ(ratings.at(3), 1800);
    const RunStatistics statistics(results);
    EXPECT_EQ(statistics.GetOverall().iterations.size(), 3u);
    EXPECT_EQ(One(statistics.GetOverall().halfWidthPercent), "24.8");  // 4.303 x 10 % / sqrt(3)
    // OP's own scores of 1000, 1100 and 900 spread by the same 10 % around 1000, so OP gets the
    // same half-width as the overall rating.
    EXPECT_EQ(One(statistics.Find("OP")->halfWidthPercent), "24.8");

    // An iteration that lacks a rated scenario has no rating of its own.
    ResultsFile partial;
    partial.SetValid(true);
    Record(partial, {{"OP", 1, 1000}, {"MC", 1, 4000}, {"OP", 2, 1000}});
    // Iteration 1 has both OP and MC but iteration 2 has only OP, so exactly one rating results.
    EXPECT_EQ(partial.ComputeIterationRatings(groups.Refs()).size(), 1u);
}

TEST(RunStatisticsTest, SpeedProbesFarApartMeanTheMachineChanged)
{
    struct Case {
        std::vector<double> probes;
        bool changed;
        const char* change;
    };
    // The change is (largest − smallest) / smallest: (0.304 − 0.300) / 0.300 = 1.3 % and (0.600 −
    // 0.300) / 0.300 = 100 %. A machine counts as changed only above 3 %, and a single probe gives
    // -1 with no change.
    const Case cases[] = {
        {{0.300, 0.304, 0.302}, false, "1.3"},
        {{0.300, 0.310}, true, "3.3"},
        {{0.200, 0.206}, false, "3.0"},  // 3 % as shown: not above it
        {{0.300, 0.600, 0.305}, true, "100.0"},  // a processor quota of half a core
        {{0.300}, false, "-1.0"},
    };
    for (const Case& c : cases) {
        ResultsFile results;
        for (size_t i = 0; i < c.probes.size(); ++i)
            results.AddSpeedProbe(static_cast<int>(i), c.probes[i]);
        const RunStatistics statistics(results);
        const RunStatistics::MachineSpeed& speed = statistics.GetMachineSpeed();
        EXPECT_EQ(speed.changed, c.changed) << c.change;
        EXPECT_EQ(One(speed.changePercent), c.change);
    }
}

TEST(PrecisionCheckTest, StopsOnlyAfterThreeIterationsWithinTheTarget)
{
    struct Case {
        const char* description;
        std::vector<Score> scores;
        int completed;
        double target;
        bool enough;
        bool byScenarios;
    };
    // fixed rates every iteration sqrt(1000 × 2000) ≈ 1414.2 with no spread. spread gives 1414.2,
    // 1697.1 and 1131.4, a deviation of 20 %, so its half-width is about 4.303 × 20 / 1.732 ≈ 49.7
    // %: above 2 but below 60.
    const std::vector<Score> fixed = {{"OP", 1, 1000}, {"MC", 1, 2000}, {"OP", 2, 1000},
                                      {"MC", 2, 2000}, {"OP", 3, 1000}, {"MC", 3, 2000}};
    const std::vector<Score> spread = {{"OP", 1, 1000}, {"MC", 1, 2000}, {"OP", 2, 1200},
                                       {"MC", 2, 2400}, {"OP", 3, 800},  {"MC", 3, 1600}};
    // With completed at 2, even a zero spread is not enough. Dropping the last MC leaves iteration
    // 3 without a rating. Without MC there is no overall rating at all, so the decision falls to
    // the scenarios, and one failed score blocks it.
    const Case cases[] = {
        {"fixed times after three iterations", fixed, 3, 2.0, true, false},
        {"fixed times after two iterations", fixed, 2, 2.0, false, false},
        {"a spread of 20 %", spread, 3, 2.0, false, false},
        {"a spread of 20 % with a wide target", spread, 3, 60.0, true, false},
        {"the third iteration not complete yet", {fixed.begin(), fixed.end() - 1}, 3, 2.0, false, false},
        {"no overall rating: by the scenarios", {{"OP", 1, 1000}, {"OP", 2, 1000}, {"OP", 3, 1000}}, 3, 2.0, true,
         true},
        {"no overall rating, one scenario failed",
         {{"OP", 1, 1000}, {"OP", 2, -1}, {"OP", 3, 1000}}, 3, 2.0, false, true},
    };
    RatedGroups groups;
    for (const Case& c : cases) {
        ResultsFile results;
        Record(results, c.scores);
        // Evaluate is given only the recorded items; nothing is marked valid or generated
        // beforehand.
        const PrecisionCheck::Outcome outcome = PrecisionCheck::Evaluate(results, groups.Refs(), c.completed, c.target);
        EXPECT_EQ(outcome.enough, c.enough) << c.description;
        EXPECT_EQ(outcome.byScenarios, c.byScenarios) << c.description;
    }
}

// The probe time a comparison shows: the middle of the run's probes, which
// one slow probe does not move.
TEST(RunStatisticsTest, TheTypicalProbeIsTheMedian)
{
    const struct {
        std::vector<double> probes;
        double median;
    } cases[] = {
        {{0.300, 0.600, 0.305}, 0.305},
        {{0.300, 0.600, 0.310, 0.320}, 0.315},
        {{0.300}, 0.300},
        {{}, -1.0},
    };
    // Sorted, three probes give the middle one, 0.305. Four give the mean of the middle two,
    // (0.310 + 0.320) / 2 = 0.315. No probes at all give -1.
    for (const auto& c : cases) {
        ResultsFile results;
        for (size_t i = 0; i < c.probes.size(); ++i)
            results.AddSpeedProbe(static_cast<int>(i), c.probes[i]);
        const RunStatistics statistics(results);
        EXPECT_DOUBLE_EQ(statistics.GetMachineSpeed().median, c.median) << c.probes.size() << " probes";
    }
}

TEST(RunStatisticsTest, FiguresKeepThePrecisionTheyWereMeasuredWith)
{
    EXPECT_EQ(RunStatistics::IntervalSuffix(1.84, 5), wxString::FromUTF8("\u00b1 1.8 % (95 %, n = 5)"));
    EXPECT_EQ(RunStatistics::IntervalSuffix(-1, 5), "");
    EXPECT_EQ(RunStatistics::IntervalSuffix(0.0, 1), "");
    // Seconds keep three decimals and changes keep one, so 0.21049 becomes 0.210 and 3.049 becomes
    // 3.0. A target drops trailing zeros, so 2.0 reads 2 while 0.25 stays 0.25.
    EXPECT_EQ(RunStatistics::SecondsText(0.21049), "0.210");
    EXPECT_EQ(RunStatistics::ChangeText(3.049), "3.0");
    // A target is shown as it was asked for.
    for (const auto& [target, text] : {std::pair{2.0, "2"}, {1.5, "1.5"}, {0.25, "0.25"}, {10.0, "10"}})
        EXPECT_EQ(RunStatistics::TargetText(target), text) << target;
}
