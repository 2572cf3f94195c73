// Recording then reading back 10,000 logger records (goal: under 0.5 s).
//
// A real run records through one tarvik2014-log process per record; starting
// 10,000 processes measures process start-up rather than the logger, so the
// goal is measured with the records sent over the socket one connection each,
// by the very code tarvik2014-log runs (SendLogRecord), and read back through
// Logger::GetLogArray. The cost of one whole tarvik2014-log run, and of one
// socket send and of the read-back alone, are reported beside it.

#include "Logger.h"

#include "../outside/logserver/LogClient.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

extern char** environ;

namespace {

constexpr int kRecords = 10000;

// The benchmark program lives in <build>/bench; the logger in <build>/outside/logserver.
std::filesystem::path LoggerFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "outside" / "logserver";
}

wxString LibraryPath()
{
    return (LoggerFolder() / "liblogserver.so").string();
}

std::string PublishedSocket()
{
    const char* path = std::getenv(kLoggerSocketVariable);
    return path != nullptr ? path : "";
}

std::string Record(int index)
{
    return "MEASURE,bench,operation," + std::to_string(index) + "," + std::to_string(1000 + index % 500);
}

bool SendRecords(int count)
{
    const std::string socketPath = PublishedSocket();
    std::string error;
    for (int i = 0; i < count; ++i) {
        if (!SendLogRecord(socketPath, Record(i), error))
            return false;
    }
    return true;
}

void BM_RecordThenRead10000Records(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Logger> logger(std::in_place, LibraryPath());
        state.ResumeTiming();
        if (!SendRecords(kRecords)) {
            state.SkipWithError("a record was not kept");
            break;
        }
        const wxArrayString records = logger->GetLogArray("MEASURE");
        if (records.size() != static_cast<size_t>(kRecords)) {
            state.SkipWithError("the records did not all come back");
            break;
        }
        state.PauseTiming();
        logger.reset();
        state.ResumeTiming();
    }
}

void BM_ReadBack10000Records(benchmark::State& state)
{
    const Logger logger(LibraryPath());
    if (!SendRecords(kRecords)) {
        state.SkipWithError("a record was not kept");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(logger.GetLogArray("MEASURE"));
}

void BM_SendOneRecordOverTheSocket(benchmark::State& state)
{
    const Logger logger(LibraryPath());
    const std::string socketPath = PublishedSocket();
    const std::string record = Record(12);
    std::string error;
    for (auto _ : state) {
        if (!SendLogRecord(socketPath, record, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}

void BM_OneLogProgramRun(benchmark::State& state)
{
    const Logger logger(LibraryPath());
    const std::string program = (LoggerFolder() / "tarvik2014-log").string();
    const char* argv[] = {program.c_str(), "MEASURE", "bench", "operation", "12", "3400", nullptr};
    for (auto _ : state) {
        pid_t pid = -1;
        int status = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0
            || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("tarvik2014-log failed");
            break;
        }
    }
}

BENCHMARK(BM_RecordThenRead10000Records)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_ReadBack10000Records)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_SendOneRecordOverTheSocket)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_OneLogProgramRun)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
