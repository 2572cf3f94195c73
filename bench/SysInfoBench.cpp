// A full collection of the system description (library loaded, report built
// and parsed, the additional items gathered), as the harness does it once per
// run. The goal: under one second on a developer machine.
// libsiw.so is taken from the build tree (../outside/siw beside this program)
// unless the first argument after the benchmark options names it.

#include "SysDesController.h"

#include <benchmark/benchmark.h>

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

namespace {

wxString& LibraryPath()
{
    static wxString path;
    return path;
}

void BM_QuerySysDesc(benchmark::State& state)
{
    for (auto _ : state) {
        SysDesController controller;
        controller.SetLibraryPath(LibraryPath());
        if (!controller.QuerySysDesc(true))
            state.SkipWithError("the system description could not be collected");
        benchmark::DoNotOptimize(controller.ToText());
    }
}

BENCHMARK(BM_QuerySysDesc)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    wxLog::EnableLogging(false);
    benchmark::Initialize(&argc, argv);
    const wxString programFolder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    LibraryPath() = argc > 1 ? wxString(argv[1]) : programFolder + "/../outside/siw/libsiw.so";
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
