#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

// How much of the machine other work took while a measured section ran: the
// busy time of all processors (/proc/stat) less the processor time of this
// process and its descendants, taken at the section's start and end. A
// descendant that has ended counts through its parent's children times; one
// still running is found by walking /proc. Two samples per section, nothing
// in between, so the measurement itself costs next to nothing.
class CpuUsage {
public:
    struct Sample {
        uint64_t busyTicks = 0;   // all processors, clock ticks
        uint64_t ownTicks = 0;    // this process and its descendants, clock ticks
        uint64_t wallNs = 0;      // monotonic clock
        int processors = 0;       // online processors counted in /proc/stat
        bool valid = false;
    };

    static Sample Take();
    // Percent of the whole machine (every processor over the time between the
    // samples) that other processes kept busy; -1 when either sample is
    // unusable or the samples lie less than a second apart (the kernel counts
    // in ticks of 10 ms: a shorter section gives no reliable share).
    static double OtherPercent(const Sample& start, const Sample& end);

    // Busy ticks (everything but idle and I/O wait) of the first "cpu" line,
    // and the number of "cpuN" lines; false for a text that has no such line.
    static bool ParseStat(const std::string& text, uint64_t& busyTicks, int& processors);
    // utime + stime (+ cutime + cstime with children) of a /proc/PID/stat text,
    // and its parent; false when the text is not of that shape.
    static bool ParseProcessStat(const std::string& text, bool withChildren, uint64_t& ticks, pid_t& parent);

private:
    static uint64_t DescendantTicks(pid_t root);
};
