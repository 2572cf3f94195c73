#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

// How much of the machine other work took while a measured section ran: the
// busy time of all processors (/proc/stat) less the processor time of the
// benchmark's own work, taken at the section's start and end. Own work is
// that of the process's own control group (OwnWorkGroup) when it has joined
// one, which holds every process the benchmark started, orphaned or not.
// Otherwise it is this process and its descendants: one that has ended counts
// through its parent's children times, one still running is found by walking
// /proc; work that leaves the process tree is lost to that walk. Two samples
// per section, nothing in between, so the measurement itself costs next to
// nothing.
class CpuUsage {
public:
    struct Sample {
        uint64_t busyTicks = 0;   // all processors, clock ticks
        uint64_t ownTicks = 0;    // the benchmark's own work, clock ticks
        bool ownFromGroup = false;  // own work from the control group, not the walk
        uint64_t wallNs = 0;      // monotonic clock
        int processors = 0;       // online processors counted in /proc/stat
        bool valid = false;
    };

    static Sample Take();
    // Percent of the whole machine (every processor over the time between the
    // samples) that other processes kept busy; -1 when either sample is
    // unusable, the two found own work in different ways, or the samples lie
    // less than a second apart (the kernel counts
    // in ticks of 10 ms: a shorter section gives no reliable share).
    static double OtherPercent(const Sample& start, const Sample& end);

    // Busy ticks (everything but idle and I/O wait) of the first "cpu" line,
    // and the number of "cpuN" lines; false for a text that has no such line.
    static bool ParseStat(const std::string& text, uint64_t& busyTicks, int& processors);
    // utime + stime (+ cutime + cstime with children) of a /proc/PID/stat text,
    // and its parent; false when the text is not of that shape.
    static bool ParseProcessStat(const std::string& text, bool withChildren, uint64_t& ticks, pid_t& parent);

private:
    static bool TakeOwnTicks(Sample& sample);
    static uint64_t DescendantTicks(pid_t root);
};
