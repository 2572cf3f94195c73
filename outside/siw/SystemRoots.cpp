/*
 * Resolves the sys, proc and etc roots. Each takes its environment variable when it is set and
 * non-empty, else the fixed default, then appends the relative path. IsRedirected reports whether
 * any of the three variables is set.
 */
#include "SystemRoots.h"

#include <cstdlib>

std::string SystemRoots::Join(const char* variable, const char* fallback, const std::string& relative)
{
    const char* value = std::getenv(variable);
    // A variable set to an empty string counts as unset.
    std::string root = value != nullptr && *value != '\0' ? value : fallback;
    // Trailing slashes are trimmed, so "/tmp/fix/" with "block" gives "/tmp/fix/block"; an empty
    // relative path returns the root alone.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return relative.empty() ? root : root + "/" + relative;
}

std::string SystemRoots::Sys(const std::string& relative)
{
    return Join("BENCHMARK_SYSFS_ROOT", "/sys", relative);
}

std::string SystemRoots::Proc(const std::string& relative)
{
    return Join("BENCHMARK_PROCFS_ROOT", "/proc", relative);
}

std::string SystemRoots::Etc(const std::string& relative)
{
    return Join("BENCHMARK_ETC_ROOT", "/etc", relative);
}

bool SystemRoots::IsRedirected()
{
    // One non-empty variable is enough for the result to be true.
    for (const char* variable : {"BENCHMARK_SYSFS_ROOT", "BENCHMARK_PROCFS_ROOT", "BENCHMARK_ETC_ROOT"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}
