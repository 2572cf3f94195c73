/*
 * Summarises a ResultsFile for display: the constructor groups the iteration items of type
 * "scenario" by name, then fills the per-scenario, overall-rating and machine-speed summaries in
 * that order. The static helpers compute the spread of a set of values as a percentage of its
 * mean, the half-width of its 95 % interval from a table of Student's t, and a Welch test of
 * whether two sets differ. They also format these figures as text. Negative scores and
 * non-positive probe times count as absent.
 */
#include "RunStatistics.h"

#include "ResultItem.h"
#include "ResultsFile.h"

#include <algorithm>
#include <cmath>

// Scenarios keep the order in which their first item appears; every iteration is kept, even one
// with a negative score, so its disturbance and other-CPU load still count in Summarise.
RunStatistics::RunStatistics(const ResultsFile& results)
{
    for (int i = 0; i < results.GetResultItemCount(); ++i) {
        const ResultItem* item = results.GetResultItem(i);
        if (item == nullptr || item->type != "scenario")
            continue;
        auto found = std::find_if(m_scenarios.begin(), m_scenarios.end(),
                                  [item](const Scenario& scenario) { return scenario.name == item->name; });
        if (found == m_scenarios.end()) {
            m_scenarios.push_back(Scenario());
            m_scenarios.back().name = item->name;
            found = m_scenarios.end() - 1;
        }
        found->iterations.push_back({item->iteration, item->score, item->otherCpu, item->IsDisturbed()});
    }
    for (Scenario& scenario : m_scenarios)
        Summarise(scenario);
    SummariseOverall(results);
    SummariseSpeed(results);
}

// Ratings come in ascending iteration number because the map is ordered; with fewer than two of
// them the half-width stays -1.
void RunStatistics::SummariseOverall(const ResultsFile& results)
{
    m_overall.rating = results.GetOverallPerformance();
    for (const auto& [number, rating] : results.GetIterationRatings())
        m_overall.iterations.push_back(rating);
    m_overall.halfWidthPercent = HalfWidthPercent(m_overall.iterations);
}

void RunStatistics::SummariseSpeed(const ResultsFile& results)
{
    std::vector<double> times;
    for (const ResultsFile::SpeedProbe& probe : results.GetSpeedProbes()) {
        // A probe with no time (the default is -1) is skipped; a negative fastest value means that
        // no probe has been seen yet.
        if (probe.seconds <= 0)
            continue;
        ++m_speed.probes;
        m_speed.fastest = m_speed.fastest < 0 ? probe.seconds : std::min(m_speed.fastest, probe.seconds);
        m_speed.slowest = std::max(m_speed.slowest, probe.seconds);
        times.push_back(probe.seconds);
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        // Median example: sorted times {2, 4, 5, 9} give middle 2 and (4 + 5) / 2 = 4.5; {2, 4, 5}
        // give times[1] = 4.
        const size_t middle = times.size() / 2;
        m_speed.median = times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }
    // A change needs two probes; fastest 10 s and slowest 10.3 s give 100 * (1.03 - 1) = 3.0 %.
    if (m_speed.probes < 2)
        return;
    m_speed.changePercent = 100.0 * (m_speed.slowest / m_speed.fastest - 1.0);
    // Decided on the figure as shown (one decimal), so that "3.0 %" is never
    // called a change because of the last bits of a division.
    m_speed.changed = std::round(m_speed.changePercent * 10.0) / 10.0 > kSpeedChangePercent;
}

void RunStatistics::Summarise(Scenario& scenario)
{
    // Only non-negative scores enter the statistics, but every iteration adds to disturbed and
    // mostOtherCpu, so scored can be less than the number of iterations.
    std::vector<double> scores;
    for (const Iteration& iteration : scenario.iterations) {
        if (iteration.score >= 0)
            scores.push_back(iteration.score);
        scenario.disturbed = scenario.disturbed || iteration.disturbed;
        scenario.mostOtherCpu = std::max(scenario.mostOtherCpu, iteration.otherCpu);
    }
    scenario.scored = static_cast<int>(scores.size());
    if (scores.empty())
        return;
    double sum = 0;
    for (double score : scores)
        sum += score;
    scenario.mean = sum / static_cast<double>(scores.size());
    scenario.minimum = *std::min_element(scores.begin(), scores.end());
    scenario.maximum = *std::max_element(scores.begin(), scores.end());
    scenario.variationPercent = VariationPercent(scores);
    scenario.halfWidthPercent = HalfWidthPercent(scores);
    scenario.unstable = scenario.variationPercent > kUnstablePercent;
}

// Sample standard deviation (n - 1) as a percentage of the mean; -1 for fewer than two values or a
// mean at or below zero. Example {9, 10, 11}: mean 10, squares 2, 2 / 2 = 1, so 10 %.
double RunStatistics::VariationPercent(const std::vector<double>& values)
{
    if (values.size() < 2)
        return -1.0;
    double sum = 0;
    for (double value : values)
        sum += value;
    const double mean = sum / static_cast<double>(values.size());
    if (mean <= 0)
        return -1.0;
    double squares = 0;
    for (double value : values)
        squares += (value - mean) * (value - mean);
    return 100.0 * std::sqrt(squares / static_cast<double>(values.size() - 1)) / mean;
}

// Relative half-width is t(n - 1) times variation over sqrt(n); for {9, 10, 11} that is 4.303 * 10
// / 1.732, about 24.8 %.
double RunStatistics::HalfWidthPercent(const std::vector<double>& values)
{
    const double variation = VariationPercent(values);
    if (variation < 0)
        return -1.0;
    const double count = static_cast<double>(values.size());
    return StudentT95(count - 1) * variation / std::sqrt(count);
}

double RunStatistics::StudentT95(double degreesOfFreedom)
{
    // Two-sided 95 % (the 97.5th percentile) of Student's t.
    static constexpr std::pair<int, double> kTable[] = {
        {1, 12.706}, {2, 4.303},  {3, 3.182},  {4, 2.776},  {5, 2.571},  {6, 2.447},  {7, 2.365},
        {8, 2.306},  {9, 2.262},  {10, 2.228}, {11, 2.201}, {12, 2.179}, {13, 2.160}, {14, 2.145},
        {15, 2.131}, {16, 2.120}, {17, 2.110}, {18, 2.101}, {19, 2.093}, {20, 2.086}, {21, 2.080},
        {22, 2.074}, {23, 2.069}, {24, 2.064}, {25, 2.060}, {26, 2.056}, {27, 2.052}, {28, 2.048},
        {29, 2.045}, {30, 2.042}, {40, 2.021}, {60, 2.000}, {120, 1.980}};
    // NaN or fewer than one degree uses the first row. Otherwise the value of the last row not
    // above the degrees is used, rounding down: 35 gives 2.042 (row 30), 150 gives 1.980, and 1000
    // or more gives 1.960.
    if (!(degreesOfFreedom >= 1))
        return kTable[0].second;
    double quantile = kTable[0].second;
    for (const auto& [degrees, value] : kTable) {
        if (degrees > degreesOfFreedom)
            return quantile;
        quantile = value;
    }
    return degreesOfFreedom >= 1000 ? 1.960 : quantile;
}

RunStatistics::Verdict RunStatistics::Compare(const std::vector<double>& first, const std::vector<double>& second)
{
    // Fewer than two values on either side give no variance, so no verdict.
    if (first.size() < 2 || second.size() < 2)
        return Verdict::kUnknown;
    const auto meanAndVariance = [](const std::vector<double>& values) {
        double sum = 0;
        for (double value : values)
            sum += value;
        const double mean = sum / static_cast<double>(values.size());
        double squares = 0;
        for (double value : values)
            squares += (value - mean) * (value - mean);
        return std::make_pair(mean, squares / static_cast<double>(values.size() - 1));
    };
    const auto [firstMean, firstVariance] = meanAndVariance(first);
    const auto [secondMean, secondVariance] = meanAndVariance(second);
    const double firstShare = firstVariance / static_cast<double>(first.size());
    const double secondShare = secondVariance / static_cast<double>(second.size());
    const double standardError = std::sqrt(firstShare + secondShare);
    // Both sets constant: equal means are within noise, and any difference is significant.
    if (standardError == 0)
        return firstMean == secondMean ? Verdict::kWithinNoise : Verdict::kSignificant;
    const double t = std::fabs(firstMean - secondMean) / standardError;
    // Welch-Satterthwaite degrees of freedom.
    const double degrees = (firstShare + secondShare) * (firstShare + secondShare)
                           / (firstShare * firstShare / static_cast<double>(first.size() - 1)
                              + secondShare * secondShare / static_cast<double>(second.size() - 1));
    return t > StudentT95(degrees) ? Verdict::kSignificant : Verdict::kWithinNoise;
}

wxString RunStatistics::HalfWidthText(double halfWidthPercent)
{
    return wxString::FromCDouble(halfWidthPercent, 1);
}

// Example: 1.234 with count 5 gives "± 1.2 % (95 %, n = 5)"; "%%" yields a literal percent sign in
// Format.
wxString RunStatistics::IntervalSuffix(double halfWidthPercent, int count)
{
    if (halfWidthPercent < 0 || count < 2)
        return wxString();
    return wxString::FromUTF8("\u00b1 ") + HalfWidthText(halfWidthPercent)
           + wxString::Format(" %% (95 %%, n = %d)", count);
}

wxString RunStatistics::IntervalText(double rating, double halfWidthPercent, int count)
{
    const wxString value = wxString::FromCDouble(rating, 2);
    const wxString interval = IntervalSuffix(halfWidthPercent, count);
    // A negative rating or a missing interval shows the value alone, for example "-1.00".
    if (rating < 0 || interval.empty())
        return value;
    return value + " " + interval;
}

wxString RunStatistics::SecondsText(double seconds)
{
    return wxString::FromCDouble(seconds, 3);
}

wxString RunStatistics::ChangeText(double changePercent)
{
    return wxString::FromCDouble(changePercent, 1);
}

wxString RunStatistics::TargetText(double percent)
{
    // The file keeps two decimals; the zeros a person did not type go.
    wxString text = wxString::FromCDouble(percent, 2);
    // FromCDouble always writes "." as the decimal point. "2.50" becomes "2.5"; "3.00" goes
    // through "3.0" and "3." to "3", and the loop stops once no "." is left, so integer zeros are
    // kept.
    while (text.Contains(".") && (text.EndsWith("0") || text.EndsWith(".")))
        text.RemoveLast();
    return text;
}

// Linear search; names are unique because the constructor merges items by name.
const RunStatistics::Scenario* RunStatistics::Find(const wxString& name) const
{
    for (const Scenario& scenario : m_scenarios) {
        if (scenario.name == name)
            return &scenario;
    }
    return nullptr;
}

bool RunStatistics::AnyUnstable() const
{
    return std::any_of(m_scenarios.begin(), m_scenarios.end(), [](const Scenario& s) { return s.unstable; });
}

bool RunStatistics::AnyDisturbed() const
{
    return std::any_of(m_scenarios.begin(), m_scenarios.end(), [](const Scenario& s) { return s.disturbed; });
}
