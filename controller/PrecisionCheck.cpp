/*
 * Decides whether a run with a precision target has iterated enough. Evaluate prefers the
 * per-iteration overall ratings that the results file computes for the selected groups. When there
 * are none, it falls back to ScenarioHalfWidth, which takes the widest interval among the
 * scenarios. Both paths go through RunStatistics::HalfWidthPercent and compare with the target
 * only once kMinimumIterations are done.
 */
#include "PrecisionCheck.h"

#include "ResultsFile.h"
#include "RunStatistics.h"

#include <algorithm>
#include <map>
#include <vector>

PrecisionCheck::Outcome PrecisionCheck::Evaluate(const ResultsFile& results, const GroupRefList& groups,
                                                 int completed, double targetPercent)
{
    Outcome outcome;
    // No completed iteration returns the default outcome: not enough, with width -1.
    if (completed < 1)
        return outcome;
    const std::map<int, double> ratings = results.ComputeIterationRatings(groups);
    if (ratings.empty()) {
        outcome.byScenarios = true;
        outcome.halfWidthPercent = ScenarioHalfWidth(results, completed);
    } else {
        std::vector<double> values;
        for (int iteration = 1; iteration <= completed; ++iteration) {
            const auto found = ratings.find(iteration);
            if (found == ratings.end())
                return outcome;  // an iteration without its own rating: no interval yet
            values.push_back(found->second);
        }
        outcome.halfWidthPercent = RunStatistics::HalfWidthPercent(values);
    }
    // A width of -1 means no interval could be given, so it never counts as enough. For example,
    // completed 3, width 1.8 and target 2.0 give enough; completed 2 with the same width does not.
    outcome.enough = completed >= kMinimumIterations && outcome.halfWidthPercent >= 0
                     && outcome.halfWidthPercent <= targetPercent;
    return outcome;
}

// The widest interval among the scenarios, each over its scores of
// iterations 1 to completed; -1 when a scenario lacks one of them.
double PrecisionCheck::ScenarioHalfWidth(const ResultsFile& results, int completed)
{
    std::map<wxString, std::map<int, double>> scores;
    for (int i = 0; i < results.GetResultItemCount(); ++i) {
        const ResultItem* item = results.GetResultItem(i);
        if (item != nullptr && item->type == "scenario" && item->iteration >= 1 && item->iteration <= completed)
            scores[item->name][item->iteration] = item->score;
    }
    if (scores.empty())
        return -1.0;
    double widest = -1.0;
    for (const auto& [name, byIteration] : scores) {
        std::vector<double> values;
        for (const auto& [iteration, score] : byIteration) {
            if (score > 0)
                values.push_back(score);
        }
        // Scores are keyed by iteration, so there is at most one per iteration. A scenario with a
        // failed, zero or missing score in any of iterations 1 to completed has fewer values than
        // completed, so there is no interval yet.
        if (static_cast<int>(values.size()) < completed)
            return -1.0;
        const double halfWidth = RunStatistics::HalfWidthPercent(values);
        if (halfWidth < 0)
            return -1.0;
        // The widest interval decides, not an average: one imprecise scenario keeps the run going.
        widest = std::max(widest, halfWidth);
    }
    return widest;
}
