// Script pacing through the run-scenario action itself: the delay from a
// foreground script's exit to the launch of the next script (goal: median
// under 2 ms), and the error of a pause against the Ti the action computed
// (goal: median under 5 ms).
//
// Each script writes the wall-clock time just before it exits; the action's
// own log records ("launched script", "Pausing for", "Completed pause.") are
// stamped with the same clock as they are written. Counters are medians in
// milliseconds; judge those, not the rows' mean times.

#include "Logger.h"
#include "Scenario.h"
#include "Xml2Schema.h"
#include "actions/ActionRunScenario.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

double NowSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> samples)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    return samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2.0;
}

// Keeps every record with the time it was written.
class StampedLog : public wxLog {
public:
    struct Entry {
        double time;
        wxString text;
    };
    std::vector<Entry> entries;

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        entries.push_back({NowSeconds(), message});
    }
};

// An installation folder with the scenario schema, the logger library of
// this build and the scripts.
class Installation {
public:
    Installation()
    {
        char pattern[] = "/tmp/runscenariobench-XXXXXX";
        m_root = mkdtemp(pattern);
        fs::create_directories(m_root / "Config" / "Schema");
        fs::copy_file(fs::path(__FILE__).parent_path() / ".." / "installation" / "Config" / "Schema" / "Scenario.xsd",
                      m_root / "Config" / "Schema" / "Scenario.xsd");
        setenv("BENCHMARK_DIR", m_root.c_str(), 1);
        // The schema search list was built for the previous folder.
        Xml2Schema::ReleaseSearchList();
        const fs::path program = wxStandardPaths::Get().GetExecutablePath().ToStdString();
        m_bin = (program.parent_path() / ".." / "outside" / "logserver").lexically_normal();
        Logger::SetDefaultLibraryPath((m_bin / Logger::kLibraryName).string());
    }
    ~Installation() { fs::remove_all(m_root); }

    // A scenario whose scripts section holds count scripts that record
    // their exit time; the first one is followed by a pause of pauseMs when
    // pauseMs is 0 or more.
    wxString ScenarioText(int count, long pauseMs)
    {
        Scenario scenario;
        scenario.SetName("Bench");
        scenario.SetTimeout(600);
        scenario.SetOpCount(0);
        scenario.SetCalibration(1);
        for (int i = 0; i < count; ++i) {
            const fs::path script = m_root / ("s" + std::to_string(i) + ".sh");
            std::ofstream(script) << "#!/bin/bash\nprintf '%s\\n' \"$EPOCHREALTIME\" > '"
                                  << (m_root / ("s" + std::to_string(i) + ".time")).string() << "'\n";
            fs::permissions(script, fs::perms::owner_all);
            ScriptItem& item = scenario.GetScriptsList().Append(std::make_unique<ScriptItem>(script.string()));
            if (i == 0)
                item.SetIdleTime(pauseMs);
        }
        scenario.Save((m_root / "bench.xml").string());
        std::ifstream in(m_root / "bench.xml");
        std::stringstream text;
        text << in.rdbuf();
        return wxString::FromUTF8(text.str());
    }

    double ExitTime(int index) const
    {
        std::ifstream in(m_root / ("s" + std::to_string(index) + ".time"));
        double time = 0;
        in >> time;
        return time;
    }

private:
    fs::path m_root;
    fs::path m_bin;
};

// Runs the scripts section through the action with the main loop turned by
// hand; false when it did not succeed.
bool RunSection(const wxString& text)
{
    std::unique_ptr<wxEventLoopBase> loop(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
    wxEventLoopActivator activator(loop.get());
    wxEvtHandler handler;
    bool done = false;
    handler.Bind(EVT_ACTION_DONE, [&](wxCommandEvent&) { done = true; }, 0);
    ActionRunScenario action(&handler, 0, true);
    MessageData request(MessageIds::kRunScenario);
    request.SetString("scenario", text);
    request.SetDouble("idlemult", 1.0);
    action.SetRequest(request);
    action.Run();
    while (!done) {
        loop->DispatchTimeout(1);
        wxAppConsole::GetInstance()->ProcessPendingEvents();
    }
    return action.GetStatus() == 0;
}

void BM_ForegroundExitToNextLaunch(benchmark::State& state)
{
    constexpr int kScripts = 20;
    Installation installation;
    const wxString text = installation.ScenarioText(kScripts, -1);
    std::vector<double> delays;
    for (auto _ : state) {
        auto* log = new StampedLog;
        delete wxLog::SetActiveTarget(log);
        if (!RunSection(text)) {
            state.SkipWithError("the section failed");
            break;
        }
        int launched = 0;
        for (const auto& entry : log->entries) {
            if (!entry.text.Contains("launched script"))
                continue;
            if (launched > 0)
                delays.push_back((entry.time - installation.ExitTime(launched - 1)) * 1000.0);
            ++launched;
        }
        state.SetIterationTime(0.001);
    }
    state.counters["exit_to_next_launch_ms"] = Median(delays);
}

void BM_PauseError(benchmark::State& state)
{
    Installation installation;
    const wxString text = installation.ScenarioText(2, state.range(0));
    std::vector<double> errors;
    for (auto _ : state) {
        auto* log = new StampedLog;
        delete wxLog::SetActiveTarget(log);
        if (!RunSection(text)) {
            state.SkipWithError("the section failed");
            break;
        }
        double start = 0;
        double end = 0;
        long ti = 0;
        for (const auto& entry : log->entries) {
            if (entry.text.StartsWith("Pausing for"))
                start = entry.time;
            if (entry.text.StartsWith("Completed pause."))
                end = entry.time;
            if (entry.text.Contains(": Ti: "))
                entry.text.AfterLast(' ').ToLong(&ti);
        }
        if (ti > 0 && end > start && start > 0)
            errors.push_back(std::abs((end - start) * 1000.0 - static_cast<double>(ti)));
        state.SetIterationTime(0.001);
    }
    state.counters["pause_error_ms"] = Median(errors);
}

} // namespace

BENCHMARK(BM_ForegroundExitToNextLaunch)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true)->UseManualTime();
BENCHMARK(BM_PauseError)->Arg(100)->Arg(500)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true)->UseManualTime();

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    wxLog::SetVerbose(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete wxLog::SetActiveTarget(nullptr);
    return 0;
}
