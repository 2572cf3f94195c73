#pragma once

#include <wx/string.h>

#include <map>
#include <vector>

class ResultsFile;

// How far a run's ratings can be trusted: per scenario, the spread of its
// scores over the run's iterations (coefficient of variation, minimum,
// maximum), the 95 % confidence interval of its mean, and the iterations
// during which other work took a large share of the machine; the same
// interval for the overall rating (from each iteration's own rating); and
// whether the machine's own speed, as the speed probe between iterations saw
// it, changed during the run.
class RunStatistics {
public:
    // A scenario whose scores vary by more than this (coefficient of
    // variation, percent) is marked unstable.
    static constexpr double kUnstablePercent = 3.0;
    // Probes of one run further apart than this (percent of the fastest)
    // mean the machine itself got faster or slower during the run.
    static constexpr double kSpeedChangePercent = 3.0;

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
        double halfWidthPercent = -1.0;  // 95 % interval of the mean; -1 with fewer than two scores
        double minimum = -1.0;
        double maximum = -1.0;
        bool unstable = false;
        bool disturbed = false;      // at least one iteration was
        double mostOtherCpu = -1.0;  // the largest share other work took
    };
    // The overall rating and the ratings of the single iterations it stands for.
    struct Overall {
        double rating = -1.0;            // as the file records it
        std::vector<double> iterations;  // each complete iteration's own rating
        double halfWidthPercent = -1.0;  // -1 with fewer than two
    };
    struct MachineSpeed {
        int probes = 0;
        double fastest = -1.0;  // seconds
        double slowest = -1.0;
        double median = -1.0;  // the typical probe of the run
        double changePercent = -1.0;  // slowest over fastest, less 100 %; -1 with fewer than two probes
        bool changed = false;
    };
    // Whether two sets of iteration values tell their means apart.
    enum class Verdict { kUnknown, kWithinNoise, kSignificant };

    explicit RunStatistics(const ResultsFile& results);

    const std::vector<Scenario>& Scenarios() const { return m_scenarios; }
    // The scenario of that name, or null.
    const Scenario* Find(const wxString& name) const;
    const Overall& GetOverall() const { return m_overall; }
    const MachineSpeed& GetMachineSpeed() const { return m_speed; }
    bool AnyUnstable() const;
    bool AnyDisturbed() const;

    // Sample standard deviation over the mean, in percent; -1 for fewer than
    // two values or a mean of 0.
    static double VariationPercent(const std::vector<double>& values);
    // Half the width of the 95 % confidence interval of the values' mean
    // (Student's t), over the mean, in percent; -1 for fewer than two values
    // or a mean of 0.
    static double HalfWidthPercent(const std::vector<double>& values);
    // The two-sided 95 % quantile of Student's t with that many degrees of
    // freedom (between the table's entries, the next smaller number of
    // degrees, which errs on the wide side).
    static double StudentT95(double degreesOfFreedom);
    // Welch's t-test at the 5 % level; unknown when either side has fewer
    // than two values.
    static Verdict Compare(const std::vector<double>& first, const std::vector<double>& second);

    // "1017.55 ± 1.8 % (95 %, n = 5)"; "1017.55" alone when no interval exists.
    static wxString IntervalText(double rating, double halfWidthPercent, int count);
    // The interval without its rating, "± 1.8 % (95 %, n = 5)"; empty when
    // no interval exists.
    static wxString IntervalSuffix(double halfWidthPercent, int count);
    // The half-width alone, "1.8": one decimal, as far as a handful of
    // iterations can say.
    static wxString HalfWidthText(double halfWidthPercent);
    // A probe's time in seconds, "0.212": the probe is timed to the millisecond.
    static wxString SecondsText(double seconds);
    // How far the probes of a run lie apart, "5.2" (percent, one decimal).
    static wxString ChangeText(double changePercent);
    // A precision target as it was asked for: "2", "1.5", "0.25".
    static wxString TargetText(double percent);

private:
    static void Summarise(Scenario& scenario);
    void SummariseOverall(const ResultsFile& results);
    void SummariseSpeed(const ResultsFile& results);

    std::vector<Scenario> m_scenarios;
    Overall m_overall;
    MachineSpeed m_speed;
};
