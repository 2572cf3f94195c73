// The library's C interface: three calls that select the report's sections
// and one that builds the report and hands out its text. The text stays owned
// by the library until the next GetInfoA call; callers copy it at once.

#include "SiwReport.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#define SIW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Until a caller chooses, every section is reported.
std::atomic<uint32_t> g_software {0xFFFFFFFFu};
std::atomic<uint32_t> g_hardware {0xFFFFFFFFu};
std::atomic<uint32_t> g_network {0xFFFFFFFFu};

std::mutex g_reportLock;
std::string g_report;

} // namespace

SIW_EXPORT void SetSoftwareOptions(unsigned int options)
{
    g_software = options;
}

SIW_EXPORT void SetHardwareOptions(unsigned int options)
{
    g_hardware = options;
}

SIW_EXPORT void SetNetworkOptions(unsigned int options)
{
    g_network = options;
}

SIW_EXPORT const char* GetInfoA(void)
{
    try {
        std::string text = SiwReport(g_software, g_hardware, g_network).ToXml();
        std::lock_guard<std::mutex> lock(g_reportLock);
        g_report = std::move(text);
        return g_report.c_str();
    } catch (...) {
        // No exception may cross into a C caller; an empty text is an
        // unusable report, which callers handle.
        return "";
    }
}
