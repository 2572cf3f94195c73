#pragma once

#include "GroupItem.h"

class ResultsFile;

// Whether a run that iterates until its rating is precise enough has
// iterated enough: after at least three measured iterations, when the 95 %
// confidence interval of the overall rating (from each iteration's own
// rating) is within the target. A run without an overall rating (not every
// group that counts towards it was selected) goes by its scenarios instead:
// every scenario's interval must be within the target.
class PrecisionCheck {
public:
    static constexpr int kMinimumIterations = 3;
    static constexpr int kDefaultMaxIterations = 10;

    struct Outcome {
        bool enough = false;
        double halfWidthPercent = -1.0;  // the widest interval that decided; -1 when none could be given
        bool byScenarios = false;        // decided by the scenarios, as the run has no overall rating
    };

    // After iteration `completed`: the intervals over iterations 1 to
    // `completed`, each of which must be complete.
    static Outcome Evaluate(const ResultsFile& results, const GroupRefList& groups, int completed,
                            double targetPercent);

private:
    static double ScenarioHalfWidth(const ResultsFile& results, int completed);
};
