// What watching for other work costs: one sample of the machine's and the
// benchmark's processor time. A measured section takes two, one at its start
// and one at its end; the counter "cost_per_section_pct" relates them to the
// shortest quick section (about 5 s): the goal is under 0.1 % of one
// processor. Own work comes from the process's own control group where it
// can have one (/proc/stat and the group's cpu.stat: "BM_TakeSample/group:1",
// as the harness takes them; "cgroup" is 0 when the group could not be made),
// otherwise from a walk of /proc ("BM_TakeSample/group:0"), which grows with
// the number of processes: "processes" says how many there were.

#include "CpuUsage.h"
#include "OwnWorkGroup.h"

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
    const bool grouped = state.range(0) != 0 && OwnWorkGroup::Join();
    const double before = ProcessorSeconds();
    for (auto _ : state) {
        CpuUsage::Sample sample = CpuUsage::Take();
        benchmark::DoNotOptimize(sample);
    }
    const double perSample = (ProcessorSeconds() - before) / static_cast<double>(state.iterations());
    constexpr double kShortestSectionSeconds = 5.0;
    state.counters["processes"] = ProcessCount();
    state.counters["cost_per_section_pct"] = 100.0 * 2.0 * perSample / kShortestSectionSeconds;
    if (state.range(0) != 0) {
        state.counters["cgroup"] = grouped ? 1 : 0;
        OwnWorkGroup::Leave();
    }
}

} // namespace

BENCHMARK(BM_TakeSample)
    ->ArgName("group")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
