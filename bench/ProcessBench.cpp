// Script pacing: the delay from a foreground script's exit to the launch of
// the next script (goal: median under 2 ms), split into exit -> notification
// on the main thread and notification -> next launch; and the error of a
// one-shot timer of Ti ms against the elapsed time (goal: median under 5 ms).
//
// The children are a tiny script that writes the time just before it exits,
// so that its exit time is known to within a few microseconds.
//
// Read the counters: each row carries the medians of its samples in
// milliseconds (exit_to_next_launch_ms is the pacing goal's figure, error_ms
// the timer's), and the "median" row the median of those over the
// repetitions. The row's time is a mean per repetition, so one slow sample
// on a busy machine moves it; the counters are the figures to judge.

#include "ChildScriptProcess.h"
#include "ScriptProcessObserver.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

double Median(std::vector<double> samples)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    return samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2.0;
}

// The child: a shell script that writes the time (the system clock, in
// microseconds, from a shell builtin so that nothing else runs) into a file
// and exits. A small process, so that the time its end takes the system
// stays small, as with the workload scripts.
const std::string& ChildScript()
{
    static const std::string script = [] {
        const std::filesystem::path folder = std::filesystem::temp_directory_path();
        const std::string name = "tarvik-process-bench-" + std::to_string(getpid());
        const std::string path = (folder / (name + ".sh")).string();
        std::ofstream(path) << "#!/bin/bash\nprintf '%s\\n' \"$EPOCHREALTIME\" > '" << (folder / (name + ".time")).string() << "'\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }();
    return script;
}

std::string ChildTimeFile()
{
    return ChildScript().substr(0, ChildScript().size() - 3) + ".time";
}

// The main loop of a program without windows, turned by hand.
class LoopDriver {
public:
    LoopDriver()
        : m_loop(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop())
        , m_activator(m_loop.get())
    {
    }
    template <typename Done>
    bool RunUntil(Done done)
    {
        const auto giveUp = Clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (Clock::now() > giveUp)
                return false;
            m_loop->DispatchTimeout(1000);
            wxAppConsole::GetInstance()->ProcessPendingEvents();
        }
        return true;
    }

private:
    std::unique_ptr<wxEventLoopBase> m_loop;
    wxEventLoopActivator m_activator;
};

// Launches the next child from inside the notification of the previous
// one's end, as the scenario action does for a foreground script.
class Chain : public ScriptProcessObserver {
public:
    void OnScriptProcessExit(long, int) override
    {
        const auto notified = std::chrono::system_clock::now();
        exitToNotification = std::chrono::duration<double, std::milli>(notified - ChildExitTime()).count();
        const Clock::time_point launching = Clock::now();
        if (launchNext)
            Launch();
        notificationToLaunch = Milliseconds(Clock::now() - launching);
        ++ends;
    }

    bool Launch()
    {
        current = std::make_unique<ChildScriptProcess>(*this);
        return current->Start(m_command) > 0;
    }

    std::unique_ptr<ChildScriptProcess> current;
    bool launchNext = true;
    int ends = 0;
    double exitToNotification = 0.0;
    double notificationToLaunch = 0.0;

private:
    static std::chrono::system_clock::time_point ChildExitTime()
    {
        long long seconds = 0;
        char point = 0;
        std::string fraction;
        std::ifstream(ChildTimeFile()) >> seconds >> point >> fraction;
        fraction.resize(6, '0');
        return std::chrono::system_clock::time_point(std::chrono::seconds(seconds) + std::chrono::microseconds(std::stoll(fraction)));
    }

    const wxString m_command = ChildScript();
};

void BM_ForegroundExitToNextLaunch(benchmark::State& state)
{
    LoopDriver loop;
    Chain chain;
    std::vector<double> toNotification, toLaunch, total;
    if (!chain.Launch()) {
        state.SkipWithError("cannot start the child");
        return;
    }
    for (auto _ : state) {
        const int before = chain.ends;
        if (!loop.RunUntil([&] { return chain.ends > before; })) {
            state.SkipWithError("child did not end");
            return;
        }
        toNotification.push_back(chain.exitToNotification);
        toLaunch.push_back(chain.notificationToLaunch);
        total.push_back(chain.exitToNotification + chain.notificationToLaunch);
        state.SetIterationTime(total.back() / 1000.0);
    }
    chain.launchNext = false;
    const int before = chain.ends;
    loop.RunUntil([&] { return chain.ends > before; });
    state.counters["exit_to_notification_ms"] = Median(toNotification);
    state.counters["notification_to_launch_ms"] = Median(toLaunch);
    state.counters["exit_to_next_launch_ms"] = Median(total);
}

class OneShot : public wxTimer {
public:
    void Notify() override
    {
        firedAt = Clock::now();
        fired = true;
    }
    Clock::time_point firedAt;
    bool fired = false;
};

void BM_OneShotTimerError(benchmark::State& state)
{
    LoopDriver loop;
    const int ti = static_cast<int>(state.range(0));
    std::vector<double> errors;
    for (auto _ : state) {
        OneShot timer;
        const Clock::time_point started = Clock::now();
        timer.StartOnce(ti);
        if (!loop.RunUntil([&] { return timer.fired; })) {
            state.SkipWithError("timer did not fire");
            return;
        }
        errors.push_back(std::abs(Milliseconds(timer.firedAt - started) - ti));
        state.SetIterationTime(errors.back() / 1000.0);
    }
    state.counters["error_ms"] = Median(errors);
}

BENCHMARK(BM_ForegroundExitToNextLaunch)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime();
BENCHMARK(BM_OneShotTimerError)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(ChildTimeFile());
    std::filesystem::remove(ChildScript());
    return 0;
}
