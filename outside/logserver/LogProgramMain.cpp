// tarvik2014-log TYPE [FIELD ...]: hands one record to the logger library of
// the harness that started the calling script, the fields joined by commas
// (tarvik2014-log MEASURE excel recalc 12 3400 records operation 12 taking
// 3400 ms). The record is kept once this program exits with 0; any failure is
// said on standard error with a non-zero exit code, so that a script never
// believes a measurement was recorded when it was not.

#include "LogClient.h"
#include "LogProtocol.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

std::string JoinFields(int argc, char** argv)
{
    std::string record = argv[1];
    for (int i = 2; i < argc; ++i) {
        record += ',';
        record += argv[i];
    }
    return record;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: tarvik2014-log TYPE [FIELD ...]\n"
                             "  sends TYPE,FIELD,... as one record to the running benchmark's logger\n");
        return kExitUsage;
    }
    const std::string record = JoinFields(argc, argv);
    const char* socketPath = std::getenv(kLoggerSocketVariable);
    if (socketPath == nullptr || *socketPath == '\0') {
        std::fprintf(stderr, "tarvik2014-log: no logger is listening (%s is not set); record not kept: %s\n",
                     kLoggerSocketVariable, record.c_str());
        return kExitFailed;
    }
    std::string error;
    if (!SendLogRecord(socketPath, record, error)) {
        std::fprintf(stderr, "tarvik2014-log: %s; record not kept: %s\n", error.c_str(), record.c_str());
        return kExitFailed;
    }
    return 0;
}
