// What the machine-speed probe costs: one probe (five pieces of fixed work,
// single-threaded) in wall-clock time. A run takes one before its first
// measured iteration and one after each, so a run of N iterations takes
// N + 1. The counters relate that to the quick sample benchmark:
// "cost_per_iteration_pct" to one quick iteration, "cost_per_quick_run_pct"
// to a whole quick run of one iteration with its conditioning pass (two
// probes); the goal is under 1 %. The durations are this machine's, from
// quick runs measured on a quiet stretch (README, "Machine speed").

#include "SpeedProbe.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// One quick iteration (the three scenarios' initialize, scripts and verify
// sections, integrity checks, decryption) and a whole quick run with one
// iteration and the conditioning pass, in seconds, on this machine with the
// workloads as they are since their LibreOffice profiles skip the first
// start's self-tests: the demo's run on a quiet stretch (2026-12-14 07:12)
// took 170 s, its measured iteration 82 s. (Before that change 16 iterations
// of two quiet runs took 89-98 s each and the demo's run 193 s.)
constexpr double kQuickIterationSeconds = 82.0;
constexpr double kQuickRunSeconds = 170.0;

void BM_SpeedProbe(benchmark::State& state)
{
    double probeSeconds = 0;
    bool verified = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const SpeedProbe::Result result = SpeedProbe::Run();
        probeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        verified = verified && result.verified;
        benchmark::DoNotOptimize(result);
    }
    const double perProbe = probeSeconds / static_cast<double>(state.iterations());
    state.counters["verified"] = verified ? 1 : 0;
    state.counters["cost_per_iteration_pct"] = 100.0 * perProbe / kQuickIterationSeconds;
    state.counters["cost_per_quick_run_pct"] = 100.0 * 2.0 * perProbe / kQuickRunSeconds;
}

} // namespace

BENCHMARK(BM_SpeedProbe)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
