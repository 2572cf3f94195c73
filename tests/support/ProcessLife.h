#pragma once

#include <fstream>
#include <string>
#include <vector>

// Whether a process still runs (a zombie awaiting its reaping does not count).
inline bool IsAlive(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return false;
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// The process ids a test program wrote into a file, one or more per line.
inline std::vector<long> ReadPids(const std::string& file)
{
    std::ifstream in(file);
    std::vector<long> pids;
    long pid = 0;
    while (in >> pid)
        pids.push_back(pid);
    return pids;
}

inline bool AnyAlive(const std::vector<long>& pids)
{
    for (long pid : pids)
        if (IsAlive(pid))
            return true;
    return false;
}
