// What watching for other work costs: one sample of the machine's and the
// benchmark's processor time (/proc/stat, this process and a walk of /proc
// for its running descendants). A measured section takes two, one at its
// start and one at its end; the counter "cost_per_section_pct" relates them
// to the shortest quick section (about 5 s): the goal is under 0.1 % of one
// processor. The walk grows with the number of processes: "processes" says
// how many there were.

#include "CpuUsage.h"

#include <benchmark/benchmark.h>

#include <dirent.h>

#include <cstdlib>
#include <ctime>

namespace {

int ProcessCount()
{
    int count = 0;
    if (DIR* folder = opendir("/proc")) {
        while (const dirent* entry = readdir(folder))
            count += std::atoi(entry->d_name) > 0;
        closedir(folder);
    }
    return count;
}

double ProcessorSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_TakeSample(benchmark::State& state)
{
    const double before = ProcessorSeconds();
    for (auto _ : state) {
        CpuUsage::Sample sample = CpuUsage::Take();
        benchmark::DoNotOptimize(sample);
    }
    const double perSample = (ProcessorSeconds() - before) / static_cast<double>(state.iterations());
    constexpr double kShortestSectionSeconds = 5.0;
    state.counters["processes"] = ProcessCount();
    state.counters["cost_per_section_pct"] = 100.0 * 2.0 * perSample / kShortestSectionSeconds;
}

} // namespace

BENCHMARK(BM_TakeSample)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
