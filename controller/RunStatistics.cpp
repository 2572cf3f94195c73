#include "RunStatistics.h"

#include "ResultItem.h"
#include "ResultsFile.h"

#include <algorithm>
#include <cmath>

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
}

void RunStatistics::Summarise(Scenario& scenario)
{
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
    scenario.unstable = scenario.variationPercent > kUnstablePercent;
}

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
