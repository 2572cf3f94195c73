#pragma once

#include <wx/string.h>

#include <vector>

class ResultsFile;

// How repeatable a run's scores were: per scenario, the spread of its scores
// over the run's iterations (coefficient of variation, minimum, maximum) and
// the iterations during which other work took a large share of the machine.
class RunStatistics {
public:
    // A scenario whose scores vary by more than this (coefficient of
    // variation, percent) is marked unstable.
    static constexpr double kUnstablePercent = 3.0;

    struct Iteration {
        int number = 0;
        double score = -1.0;     // -1: the scenario failed in this iteration
        double otherCpu = -1.0;  // percent of the machine; -1 not measured
        bool disturbed = false;
    };
    struct Scenario {
        wxString name;
        std::vector<Iteration> iterations;  // in the order recorded
        int scored = 0;                     // iterations with a score
        double mean = -1.0;
        double variationPercent = -1.0;  // coefficient of variation; -1 with fewer than two scores
        double minimum = -1.0;
        double maximum = -1.0;
        bool unstable = false;
        bool disturbed = false;      // at least one iteration was
        double mostOtherCpu = -1.0;  // the largest share other work took
    };

    explicit RunStatistics(const ResultsFile& results);

    const std::vector<Scenario>& Scenarios() const { return m_scenarios; }
    // The scenario of that name, or null.
    const Scenario* Find(const wxString& name) const;
    bool AnyUnstable() const;
    bool AnyDisturbed() const;

    // Sample standard deviation over the mean, in percent; -1 for fewer than
    // two values or a mean of 0.
    static double VariationPercent(const std::vector<double>& values);

private:
    static void Summarise(Scenario& scenario);

    std::vector<Scenario> m_scenarios;
};
