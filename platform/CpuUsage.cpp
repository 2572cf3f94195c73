/*
 * Takes CPU samples and turns a pair of them into the share of machine time that other processes
 * used. Take reads the all-processor busy ticks and the processor count from /proc/stat. It then
 * reads own ticks from the work group's microseconds or, failing that, from /proc/self/stat plus a
 * walk over every /proc/PID/stat. OtherPercent subtracts the growth in own ticks from the growth
 * in busy ticks and divides by the capacity: elapsed seconds times ticks per second times
 * processors.
 */
#include "CpuUsage.h"

#include "OwnWorkGroup.h"
#include "SystemFiles.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <cerrno>
#include <map>
#include <sstream>

namespace {

uint64_t MonotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ULL + static_cast<uint64_t>(now.tv_nsec);
}

std::string ProcPath(const std::string& relative)
{
    return std::string(SystemFiles::Proc(relative).utf8_string());
}

} // namespace

bool CpuUsage::ParseStat(const std::string& text, uint64_t& busyTicks, int& processors)
{
    std::istringstream lines(text);
    std::string line;
    bool found = false;
    processors = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("cpu", 0) != 0)
            continue;
        // A digit after "cpu" marks a per-processor line, which is only counted. The bare "cpu"
        // line carries the totals.
        if (line.size() > 3 && line[3] >= '0' && line[3] <= '9') {
            ++processors;
            continue;
        }
        // user nice system idle iowait irq softirq steal (guest times are
        // already counted in user and nice).
        std::istringstream fields(line.substr(3));
        uint64_t value = 0;
        uint64_t busy = 0;
        int column = 0;
        while (column < 8 && fields >> value) {
            // Columns 3 and 4 are idle and iowait. For example, "cpu 10 2 5 100 3 1 1 0" gives
            // busy = 10+2+5+1+1+0 = 19.
            if (column != 3 && column != 4)
                busy += value;
            ++column;
        }
        // Fewer than four numbers means the line lacks even the idle column, so the whole text is
        // rejected.
        if (column < 4)
            return false;
        busyTicks = busy;
        found = true;
    }
    return found && processors > 0;
}

bool CpuUsage::ParseProcessStat(const std::string& text, bool withChildren, uint64_t& ticks, pid_t& parent)
{
    // The command name is in parentheses and may hold blanks or parentheses:
    // the fields start after the last ')'. Then: state ppid pgrp session tty
    // tpgid flags minflt cminflt majflt cmajflt utime stime cutime cstime.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return false;
    const char* at = text.c_str() + close + 1;
    uint64_t fields[15] = {};
    for (int field = 0; field < 15; ++field) {
        while (*at == ' ')
            ++at;
        if (*at == '\0')
            return false;
        char* end = nullptr;
        if (field == 0) {
            // The state is a single character and is skipped without parsing.
            end = const_cast<char*>(at) + 1;  // the state letter
        } else {
            errno = 0;
            fields[field] = std::strtoull(at, &end, 10);
            // Each number must end at a blank, the end of the text or a newline, so a field such
            // as "12x" rejects the whole text.
            if (end == at || errno != 0 || (*end != ' ' && *end != '\0' && *end != '\n'))
                return false;
        }
        at = end;
    }
    parent = static_cast<pid_t>(fields[1]);
    // Indexes count from the state at 0: 1 is ppid, 11 utime, 12 stime, 13 cutime and 14 cstime.
    ticks = fields[11] + fields[12] + (withChildren ? fields[13] + fields[14] : 0);
    return true;
}

uint64_t CpuUsage::DescendantTicks(pid_t root)
{
    // Every process's parent and own times, then the ones below the root.
    std::map<pid_t, std::pair<pid_t, uint64_t>> processes;
    DIR* folder = opendir(ProcPath("").c_str());
    if (folder == nullptr)
        return 0;
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Non-numeric entries such as "self" are skipped, and so is the root, whose own times are
        // read separately.
        if (pid <= 0 || *end != '\0' || pid == root)
            continue;
        uint64_t ticks = 0;
        pid_t parent = 0;
        // Running descendants' own children are counted when they are walked.
        if (ParseProcessStat(SystemFiles::Text(ProcPath(std::string(entry->d_name) + "/stat")), true, ticks, parent))
            processes[static_cast<pid_t>(pid)] = {parent, ticks};
    }
    closedir(folder);
    uint64_t total = 0;
    for (const auto& [pid, process] : processes) {
        // Climbs parents until it reaches the root, or pid 1 or 0, or an ancestor not in the map.
        // For example, in the chain 300 → 200 → root, process 300's ticks are added after two
        // steps.
        for (pid_t up = process.first; up > 1;) {
            if (up == root) {
                total += process.second;
                break;
            }
            const auto parent = processes.find(up);
            if (parent == processes.end())
                break;
            up = parent->second.first;
        }
    }
    return total;
}

bool CpuUsage::TakeOwnTicks(Sample& sample)
{
    uint64_t usage = 0;
    if (OwnWorkGroup::UsageMicroseconds(usage)) {
        // Microseconds become clock ticks: 2,500,000 µs at 100 ticks per second gives 250 ticks.
        sample.ownTicks = usage * static_cast<uint64_t>(sysconf(_SC_CLK_TCK)) / 1000000ULL;
        sample.ownFromGroup = true;
        return true;
    }
    uint64_t own = 0;
    pid_t parent = 0;
    if (!ParseProcessStat(SystemFiles::Text(ProcPath("self/stat")), true, own, parent))
        return false;
    // The children times in /proc/self/stat cover descendants already reaped. The walk adds the
    // ones still running.
    sample.ownTicks = own + DescendantTicks(getpid());
    return true;
}

CpuUsage::Sample CpuUsage::Take()
{
    Sample sample;
    sample.wallNs = MonotonicNs();
    sample.valid = ParseStat(SystemFiles::Text(ProcPath("stat")), sample.busyTicks, sample.processors)
                   && TakeOwnTicks(sample);
    return sample;
}

double CpuUsage::OtherPercent(const Sample& start, const Sample& end)
{
    constexpr uint64_t kShortestNs = 1000000000ULL;
    // Both samples must find own work the same way, because group totals and walk totals are not
    // comparable.
    if (!start.valid || !end.valid || start.ownFromGroup != end.ownFromGroup
        || end.wallNs < start.wallNs + kShortestNs || end.processors <= 0)
        return -1.0;
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    const double busy = static_cast<double>(end.busyTicks) - static_cast<double>(start.busyTicks);
    const double own = static_cast<double>(end.ownTicks) - static_cast<double>(start.ownTicks);
    // For example, samples 2 s apart at 100 ticks/s on 4 processors give 800 ticks of capacity.
    // 300 busy ticks less 100 own ticks then yields 25%.
    const double capacity = static_cast<double>(end.wallNs - start.wallNs) / 1e9 * ticksPerSecond * end.processors;
    const double other = busy - own;
    if (capacity <= 0.0)
        return -1.0;
    // Clamped to 0..100, so own work that exceeds the measured busy time reads as 0 rather than as
    // a negative share.
    return std::max(0.0, std::min(100.0, 100.0 * other / capacity));
}
